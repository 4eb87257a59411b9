/*
 * Checks what fills a mail being written: quoted lines, the titles of replies and forwards, the
 * fields taken over from the mail on view, and text inserted from a file. The first three tests
 * work on strings in memory alone. The last two read files through a SharedDir in a temporary
 * directory, whose recording prompt shows whether a refusal was told to the user. Mail text is
 * handled as Shift-JIS, so title limits count bytes, and a cut must not split a two-byte
 * character.
 */
#include <gtest/gtest.h>

#include "Bytes.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "mail/Compose.h"

using namespace yoriai;
using test::Sjis;

TEST(MailCompose, QuoteLinesQuotesEveryLineTheSelectionTouches) {
  // Offsets count the line ends too: "one" starts at 0, "two" at 5 and "three" at 10, and the text
  // is 15 bytes long. The range 6 to 12 thus touches the last two lines.
  const std::string text = "one\r\ntwo\r\nthree";
  struct Case {
    size_t start, end;
    const char* quoted;
  } cases[] = {
      {6, 12, "one\r\n>two\r\n>three"},   // middle of one line to the middle of the next
      {2, 2, ">one\r\ntwo\r\nthree"},     // no selection: the caret's line
      {5, 5, "one\r\n>two\r\nthree"},     // caret at a line's first character
      {12, 6, "one\r\n>two\r\n>three"},   // selected backwards
      {0, 15, ">one\r\n>two\r\n>three"},  // all
  };
  for (const Case& c : cases)
    EXPECT_EQ(QuoteLines(text, c.start, c.end), c.quoted) << c.start << "-" << c.end;
}

TEST(MailCompose, ReplyAndForwardTitlesAreCutAtACharacterBoundary) {
  const std::string kanji = Sjis("件");
  // "RE:" + 46 bytes + a two-byte character would end at byte 51.
  EXPECT_EQ(ReplyTitle(std::string(46, 'x') + kanji), "RE:" + std::string(46, 'x'));
  // 3 + 45 + 2 bytes make exactly 50, the longest title that is kept whole.
  EXPECT_EQ(ReplyTitle(std::string(45, 'x') + kanji), "RE:" + std::string(45, 'x') + kanji);
  // The longer prefix costs one more byte: 4 + 46 is 50, so four of the fifty letters go.
  EXPECT_EQ(ForwardTitle(std::string(50, 'y')), "FWD:" + std::string(46, 'y'));
}

TEST(MailCompose, FillsFromTheMailView) {
  // Each item holds the stored record (source path, title, stored path), then the title shown in
  // the list and the file to read.
  const std::vector<ListedAttachment> attached = {
      {{"C:\\a.doc", Sjis("見積"), "/n/005/att0003.doc"}, Sjis("見積"), "/n/005/att0003.doc"}};
  const std::string partner = Sjis("山田様から");

  ComposeFill reply = FillFromView(ComposeMode::kReply, "t", "a\r\nb", partner, attached);
  EXPECT_EQ(reply.title, "RE:t");
  // A plain reply takes over neither text nor attachments, only the title and the recipients.
  EXPECT_EQ(reply.body, "");
  EXPECT_TRUE(reply.keepRecipients);
  EXPECT_TRUE(reply.attachments.empty());

  EXPECT_EQ(FillFromView(ComposeMode::kReplyWithQuote, "t", "a\r\nb", partner, attached).body, ">a\r\n>b");

  ComposeFill forward = FillFromView(ComposeMode::kForward, "t", "a\r\nb", partner, attached);
  EXPECT_EQ(forward.title, "FWD:t");
  // The line naming the sender goes above the quoted text and is not quoted itself.
  EXPECT_EQ(forward.body, partner + "\r\n>a\r\n>b");
  EXPECT_FALSE(forward.keepRecipients);
  ASSERT_EQ(forward.attachments.size(), 1u);
  EXPECT_EQ(forward.attachments[0].file, "/n/005/att0003.doc");
  // The forwarded attachment is copied from the stored file, and that path also becomes its new
  // source path. The sender's own path is dropped, so the name has to live on in the title.
  EXPECT_EQ(forward.attachments[0].sourcePath, "/n/005/att0003.doc");
  EXPECT_EQ(forward.attachments[0].title, Sjis("見積"));

  // An attachment without a title is forwarded under the name its sender
  // gave (cut to a title's 50 bytes), not under its stored path; forwarded
  // again, it keeps that name.
  const std::string longName = std::string(49, 'n') + Sjis("図.png");
  // The third item is one that was forwarded before: its source is already a stored path, and its
  // name is found only in the record's title.
  const std::vector<ListedAttachment> untitled = {
      {{"C:\\docs\\" + Sjis("図面.png"), "", "/n/005/att0002.png"}, "", "/n/005/att0002.png"},
      {{"C:\\" + longName, "", "/n/005/att0004.png"}, "", "/n/005/att0004.png"},
      {{"/n/005/att0002.png", Sjis("図面.png"), "/n/007/att0009.png"}, "", "/n/007/att0009.png"}};
  forward = FillFromView(ComposeMode::kForward, "t", "", partner, untitled);
  ASSERT_EQ(forward.attachments.size(), 3u);
  EXPECT_EQ(forward.attachments[0].title, Sjis("図面.png"));
  EXPECT_EQ(forward.attachments[1].title, std::string(49, 'n'));  // never half a character
  EXPECT_EQ(forward.attachments[2].title, Sjis("図面.png"));
  // The next reader is offered 図面.png as well, since for a stored source path the title decides
  // the name.
  EXPECT_EQ(SuggestedFileName({forward.attachments[0].sourcePath, forward.attachments[0].title, {}}),
            Sjis("図面.png"));
}

TEST(MailCompose, InsertFileOfTheLimitIsRefused) {
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  // 32767 bytes is the largest file taken; one byte more is refused with a message.
  test::WriteFileText(tmp / "ok.txt", std::string(32767, 'a'));
  test::WriteFileText(tmp / "big.txt", std::string(32768, 'a'));
  EXPECT_EQ(LoadInsertFile(dir, tmp / "ok.txt"), std::string(32767, 'a'));
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_EQ(LoadInsertFile(dir, tmp / "big.txt"), std::nullopt);
  EXPECT_EQ(prompt.messages, std::vector<std::string>{kFileTooLarge});
  EXPECT_EQ(LoadInsertFile(dir, tmp / "missing.txt"), std::nullopt);
  // Still the one message from big.txt: a missing file gives no text but is not reported here.
  EXPECT_EQ(prompt.messages.size(), 1u);
}

TEST(MailCompose, InsertFileIsReadAsUtf8OrShiftJis) {
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  struct Case {
    const char* what;
    std::string bytes;
    // No value means that the file is refused. An empty file is not: it gives an empty text.
    std::optional<std::string> text;  // UTF-8
  };
  // LF, CR LF and a lone CR all come out as LF, and a byte-order mark is dropped. The mark also
  // rules out Shift-JIS, so the bytes 8C A9, which are 見 without it, are refused behind it. The
  // NUL row states its length of 6, because a plain literal would end at the first NUL.
  const Case cases[] = {
      {"UTF-8, LF", "\xE8\xA6\x8B\xE7\xA9\x8D\n\xE4\xBB\xB6\n", "見積\n件\n"},
      {"UTF-8 with a byte-order mark, CR LF", "\xEF\xBB\xBF\xE8\xA6\x8B\xE7\xA9\x8D\r\nA", "見積\nA"},
      {"Shift-JIS, CR LF", "\x8C\xA9\x90\xCF\r\n\x8C\x8F\r\n", "見積\n件\n"},
      {"Shift-JIS, CR alone", "\x8C\xA9\r\x90\xCF", "見\n積"},
      {"Shift-JIS half-width katakana and backslash", "\xB6\xC5\x5C", "ｶﾅ\\"},
      {"ASCII", "plain\r\ntext", "plain\ntext"},
      {"empty", "", ""},
      {"neither (a lead byte at the end)", "abc\x82", std::nullopt},
      {"neither (ISO-8859-1)", "caf\xE9 cr\xE8me", std::nullopt},
      {"a byte-order mark before Shift-JIS", "\xEF\xBB\xBF\x8C\xA9", std::nullopt},
      {"binary with a NUL", std::string("PK\x03\x04\0\0", 6), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompt.messages.clear();
    test::WriteFileText(tmp / "in.txt", c.bytes);
    EXPECT_EQ(LoadInsertFile(dir, tmp / "in.txt"), c.text);
    // A refusal is told exactly once, and a file that is accepted causes no message.
    EXPECT_EQ(prompt.messages, c.text ? std::vector<std::string>{} : std::vector<std::string>{kNotATextFile});
  }
}
