/*
 * Checks how list files become the lines of a list box, from reading the file to the exact text of
 * each column. The fixture writes records built by Rec, LoadListBox reads them newest first into
 * lines, and each line keeps the index and identity of its record. Other cases call
 * DecodeListRecord and FormatListLine directly, to try odd names, damaged bytes and extreme
 * numbers without a file. The read marks that decide whether a post shows as unread are tested
 * here too, both as bits and as a file on disk.
 */
#include "store/ListFile.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "bbs/PostList.h"
#include "bbs/ReadBitmap.h"
#include "calendar/ScheduleList.h"
#include "mail/MailLists.h"
#include "memo/MemoList.h"
#include "phone/PhoneMemoList.h"

using namespace yoriai;
using test::Bytes;
using test::Scrambled;
using test::Sjis;

namespace {

// Builds one record from named fields; an initialiser must list them in declaration order. The
// defaults are an unread mail from partner 7 dated 5 January 2026, 9:07:30, whose date column
// reads " 1/ 5  9: 7".
struct Rec {
  int status = 0, kind = 2, flags = 0, partner = 7;
  std::string name = Sjis("山田");
  int serial = 0, item = 0;
  std::string title;
  Bytes Build() const {
    Bytes b(256);
    b.U8(0, uint8_t(status)).U8(1, uint8_t(kind)).U8(2, uint8_t(flags)).U16(12, uint16_t(partner));
    b.Text(14, name).U16(36, uint16_t(serial)).U16(38, uint16_t(item));
    b.Date(40, 30, 7, 9, 5, 0, 126).Text(76, title);
    return b;
  }
};

struct ListFileTest : ::testing::Test {
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir dir{DefaultEnv(), prompt, tmp.path()};
  std::vector<ListLine> lines;

  void SetUp() override { test::MakeDirs(tmp / "005"); }
  void Write(const std::string& rel, const Bytes& b) {
    // rel needs a slash. Without one, rfind gives npos, substr returns the whole name and a
    // directory is made where the file should go.
    test::MakeDirs(tmp / rel.substr(0, rel.rfind('/')));
    test::WriteFileBytes(tmp / rel, b.data());
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
  }
};

}  // namespace

TEST_F(ListFileTest, ThreeHundredRecordsShowNewestFirst) {
  Bytes file;
  for (int i = 0; i < 300; ++i) file.Append(Rec{.item = i + 1, .title = "g" + std::to_string(i)}.Build());
  Write("005/grplst.yra", file);
  ASSERT_TRUE(LoadListBox(dir, "005", kGroups, 5, lines));
  ASSERT_EQ(lines.size(), 300u);
  for (int k = 0; k < 300; ++k) {
    const int n = 299 - k;
    EXPECT_EQ(lines[size_t(k)].text, "g" + std::to_string(n));
    EXPECT_EQ(lines[size_t(k)].index, n);
    EXPECT_EQ(lines[size_t(k)].identity.itemNumber, n + 1);
  }
  EXPECT_TRUE(prompt.messages.empty());
}

// A list longer than one read (16384 records) is read in pieces, with no
// record lost or repeated where the pieces meet.
TEST_F(ListFileTest, ListLongerThanOneReadLosesNothing) {
  // 16387 records end three past the first read. Item numbers run from 1 to 9999 and then start
  // again with the next serial, so record 9999 is item 1, serial 1, and each identity is unique.
  constexpr int kCount = 16384 + 3;
  Bytes file;
  for (int i = 0; i < kCount; ++i)
    file.Append(Rec{.serial = i / 9999, .item = i % 9999 + 1, .title = ""}.Build());
  Write("005/grplst.yra", file);
  ASSERT_TRUE(LoadListBox(dir, "005", kGroups, 5, lines));
  ASSERT_EQ(lines.size(), size_t(kCount));
  for (int k = 0; k < kCount; ++k) {
    const int n = kCount - 1 - k;
    ASSERT_EQ(lines[size_t(k)].index, n);
    ASSERT_EQ(lines[size_t(k)].identity, (EntryIdentity{n % 9999 + 1, n / 9999}));
  }
}

TEST_F(ListFileTest, WrongLengthIsRefusedAndMissingIsEmpty) {
  Write("005/memolst.yra", Bytes(1000));
  EXPECT_FALSE(LoadListBox(dir, "005", kMemos, 5, lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(prompt.messages, std::vector<std::string>{"ファイルの形式が違います"});

  prompt.messages.clear();
  // No such file, and for 009\sch no such directory either: both load as an empty list with no
  // message.
  EXPECT_TRUE(LoadListBox(dir, "005", kSentMail, 5, lines));
  EXPECT_TRUE(LoadListBox(dir, "009\\sch", kSchedules, 5, lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ListFileTest, UnreadableListIsAnErrorNotAnEmptyList) {
  Write("005/rcvlst.yra", Rec{}.Build());
  test::FaultEnv env;
  env.lockFault = [](const std::string&) { return EAGAIN; };  // held by another copy throughout
  SharedDir locked(env, prompt, tmp.path());
  EXPECT_FALSE(LoadListBox(locked, "005", kReceivedMail, 5, lines));
  EXPECT_EQ(prompt.messages, std::vector<std::string>{"ファイルの入力に失敗しました"});
}

TEST_F(ListFileTest, MailLinesByStatusKindAndFlags) {
  struct Case {
    const ListDescriptor* list;
    Rec rec;
    std::string expected;  // UTF-8
  };
  // The two leading digits are the kind and whether flag value 1 is set. Flag value 2 says the
  // title is stored scrambled and has to be decoded. Then comes the status word: status 1 is blank
  // in received mail but 受信 in sent mail, and sent status 3 is blank. For kind 1 the title is the
  // caller's name, to which the call phrase is added.
  const Case cases[] = {
      {&kReceivedMail, {.flags = 2, .title = Scrambled(Sjis("会議"))}, "20未読\t 1/ 5  9: 7\t山田様\t会議"},
      {&kReceivedMail, {.status = 1, .flags = 3, .title = Scrambled("x")}, "21\t 1/ 5  9: 7\t山田様\tx"},
      {&kReceivedMail,
       {.kind = 1, .flags = 2, .title = Scrambled(Sjis("佐藤"))},
       "10未読\t 1/ 5  9: 7\t山田様\t佐藤様から電話です"},
      {&kReceivedMail, {.flags = 1, .title = "plain"}, "21未読\t 1/ 5  9: 7\t山田様\tplain"},
      {&kSentMail, {.status = 0, .title = "a"}, "20未読\t 1/ 5  9: 7\t山田様\ta"},
      {&kSentMail, {.status = 1, .title = "a"}, "20受信\t 1/ 5  9: 7\t山田様\ta"},
      {&kSentMail, {.status = 2, .title = "a"}, "20削除\t 1/ 5  9: 7\t山田様\ta"},
      {&kSentMail, {.status = 3, .title = "a"}, "20\t 1/ 5  9: 7\t山田様\ta"},
  };
  for (const auto& c : cases) {
    // Build returns a temporary that lives until the end of this full expression, so the span is
    // valid during the decoding. A span kept in a variable would dangle.
    EXPECT_EQ(FormatListLine(
                  *c.list, DecodeListRecord(std::span<const uint8_t, 256>(c.rec.Build().data().data(), 256)),
                  0, {}),
              Sjis(c.expected))
        << c.expected;
  }
}

TEST_F(ListFileTest, NameColumnNeverSplitsACharacter) {
  // The column holds 10 bytes and 様 needs 2. A name of 8 gets it; one of 9 does not, as 11 would
  // be needed. ABCDEFGHIあ is 11 bytes, so its last character is left out whole, not cut in half.
  const std::pair<const char*, const char*> cases[] = {
      {"ABCDEFGH", "ABCDEFGH様"},                                  // 8 + 2 bytes fit
      {"ABCDEFGHIJ", "ABCDEFGHIJ"},                                // 10 bytes: no room for 様
      {"ABCDEFGHI", "ABCDEFGHI"},                                  // 様 would straddle byte 10
      {"Aあいうえ", "Aあいうえ"},   {"ABCDEFGHIあ", "ABCDEFGHI"},  // the name's own character straddles
      {"あいうえお", "あいうえお"},
  };
  for (const auto& [name, shown] : cases) {
    Bytes b = Rec{.name = Sjis(name), .title = "t"}.Build();
    ListRecord r = DecodeListRecord(std::span<const uint8_t, 256>(b.data().data(), 256));
    EXPECT_EQ(FormatListLine(kReceivedMail, r, 0, {}),
              Sjis(std::string("20未読\t 1/ 5  9: 7\t") + shown + "\tt"))
        << name;
  }
}

TEST_F(ListFileTest, PhoneMemoListShowsOnlyPhoneMemosWithTheirIndex) {
  Bytes file;
  file.Append(Rec{.kind = 1, .flags = 2, .title = Scrambled("A")}.Build());
  file.Append(Rec{.kind = 2, .title = "mail"}.Build());
  file.Append(Rec{.status = 1, .kind = 1, .flags = 2, .title = Scrambled("B")}.Build());
  Write("005/rcvlst.yra", file);
  ASSERT_TRUE(LoadListBox(dir, "005", kPhoneMemos, 5, lines));
  EXPECT_EQ(Texts(), (std::vector<std::string>{Sjis("\t 1/ 5  9: 7\t山田様\tB様から電話です\t0002"),
                                               Sjis("未読\t 1/ 5  9: 7\t山田様\tA様から電話です\t0000")}));
  EXPECT_EQ(lines[0].index, 2);
  EXPECT_EQ(ColumnStart(lines[0].text, 4), lines[0].text.size() - 4);
}

TEST_F(ListFileTest, PostsAreUnreadUnlessTheirBitIsSet) {
  Bytes file;
  for (int post : {4, 5, 6, 7})
    file.Append(Rec{.kind = 3, .name = Sjis("鈴木一郎さん"), .item = post, .title = "p"}.Build());
  Write("bbs/001/bbslst.yra", file);
  // Five posts share a byte: post p is bit (p - 1) % 5 of byte (p - 1) / 5. Post 5 is bit 4 of
  // byte 0, value 16, and post 6 is bit 0 of byte 1.
  Write("bbs/001/chk0005.chk", Bytes(2).U8(0, 16).U8(1, 1));  // post 5, post 6
  ASSERT_TRUE(LoadListBox(dir, "bbs\\001", kBoardPosts, 5, lines));
  const std::string tail = "\t 1/ 5\t鈴木一郎さん\tp";
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{Sjis("未読" + tail), Sjis(tail), Sjis(tail), Sjis("未読" + tail)}));
}

TEST_F(ListFileTest, MemoGroupAndScheduleLines) {
  Bytes memo = Rec{.kind = 3, .flags = 2, .title = Scrambled(Sjis("買い物"))}.Build();
  Write("005/memolst.yra", memo);
  ASSERT_TRUE(LoadListBox(dir, "005", kMemos, 5, lines));
  EXPECT_EQ(Texts(), std::vector<std::string>{Sjis("01/05 09:07\t買い物")});

  Bytes sched = Rec{.kind = 4, .flags = 2, .title = Scrambled(Sjis("会議"))}.Build();
  // Start is at 152 and end at 170, with months from 0 and years from 1900: day 2, month 0, year
  // 96 is 1996/01/02.
  sched.Date(152, 0, 30, 9, 2, 0, 96).Date(170, 0, 5, 18, 28, 1, 126);
  Write("005/sch/schlst.yra", sched);
  ASSERT_TRUE(LoadListBox(dir, "005\\sch", kSchedules, 5, lines));
  EXPECT_EQ(Texts(), std::vector<std::string>{Sjis("1996/01/02 09:30 ～ 2026/02/28 18:05 会議")});
}

TEST_F(ListFileTest, DamagedRecordsGiveBoundedLines) {
  // No terminators anywhere, bytes that are not Shift-JIS, absurd numbers.
  for (uint8_t fill : {uint8_t(0xFF), uint8_t(0x81), uint8_t(0x80)}) {
    Bytes b(256);
    for (size_t i = 0; i < 256; ++i) b.U8(i, fill);
    ListRecord r = DecodeListRecord(std::span<const uint8_t, 256>(b.data().data(), 256));
    for (const ListDescriptor* list :
         {&kReceivedMail, &kSentMail, &kBoardPosts, &kMemos, &kGroups, &kSchedules, &kPhoneMemos}) {
      std::string line = FormatListLine(*list, r, 0, {});
      EXPECT_LE(line.size(), 300u) << list->fileName;
      if (list == &kReceivedMail) {
        // The name field is 22 bytes of filler; the column must cut it to 10, which leaves no room
        // for 様.
        EXPECT_EQ(line.substr(line.find('\t', 4) + 1, 11), std::string(10, char(fill)) + "\t");
      }
    }
  }
}

// Dates of damaged records: the numbers come out as printf's "%2d" and
// "%02d" print them, signs and all.
TEST(ListLineNumbers, AsPrintfPrintsThem) {
  // The width is a minimum and cuts nothing: 12345 is printed in full. The month is printed as v +
  // 1, so -1 gives 00 there and -1 in the day. The extremes are the ends of a signed 16-bit field.
  for (int v : {0, 7, 9, 10, 99, 100, 12345, -1, -9, -10, -32768, 32767}) {
    SCOPED_TRACE(v);
    ListRecord r;
    r.date = DateTime{0, v, v, v, v, v};
    r.start = r.end = r.date;
    char want[128];
    std::snprintf(want, sizeof want, "%02d/%02d %02d:%02d\t", v + 1, v, v, v);
    EXPECT_EQ(FormatListLine(kMemos, r, 0, {}), want);
    std::snprintf(want, sizeof want, "\t%2d/%2d\t\t", v + 1, v);
    EXPECT_EQ(FormatListLine(kBoardPosts, r, 0, {}), Sjis("未読") + want);
    std::snprintf(want, sizeof want, "%04d/%02d/%02d %02d:%02d", 1900 + v, v + 1, v, v, v);
    EXPECT_EQ(FormatListLine(kSchedules, r, 0, {}), want + (" " + Sjis("～") + " ") + want + " ");
    // Kind 1 turns the title into the call phrase. Name and title are empty here, so 様 and the
    // phrase stand alone.
    r.kind = 1;
    std::snprintf(want, sizeof want, "\t%2d/%2d %2d:%2d\t", v + 1, v, v, v);
    char index[16];
    std::snprintf(index, sizeof index, "\t%04d", v);
    EXPECT_EQ(FormatListLine(kPhoneMemos, r, v, {}),
              Sjis("未読") + want + Sjis("様") + "\t" + Sjis("様から電話です") + index);
  }
}

TEST(ListHelpers, ColumnStartAndSelectedRecordOffset) {
  const std::string line = "a\tbb\tccc";
  EXPECT_EQ(ColumnStart(line, 0), 2u);
  EXPECT_EQ(ColumnStart(line, 1), 2u);
  EXPECT_EQ(ColumnStart(line, 2), 5u);
  // A column past the last gives the length plus one, 8 + 1 = 9. That is beyond the end, and
  // std::string::substr would throw on it.
  EXPECT_EQ(ColumnStart(line, 3), line.size() + 1);
  EXPECT_EQ(ColumnStart("", 1), 1u);
  EXPECT_EQ(SelectedRecordOffset(300, 0), 299 * 256);
  EXPECT_EQ(SelectedRecordOffset(300, 299), 0);
  EXPECT_EQ(SelectedRecordOffset(300, 300), -1);
  EXPECT_EQ(SelectedRecordOffset(3, -1), -1);
  EXPECT_EQ(kBoardPosts.tabStops.size(), 3u);
  EXPECT_TRUE(kGroups.tabStops.empty());
}

TEST_F(ListFileTest, ReadBitmapBitsAndMarking) {
  ReadBitmap bits(Bytes(3).U8(0, 16).U8(1, 1 | 8).data());
  const std::pair<int, bool> cases[] = {{1, false},  {5, true},  {6, true},   {9, true},     {10, false},
                                        {11, false}, {0, false}, {-3, false}, {10000, false}};
  for (auto [post, read] : cases) EXPECT_EQ(bits.IsRead(post), read) << post;

  test::MakeDirs(tmp / "bbs");
  EXPECT_FALSE(ReadBitmap::Load(dir, "bbs", 5).IsRead(1));  // missing file
  ASSERT_TRUE(ReadBitmap::MarkRead(dir, "bbs", 5, 12).ok());
  ASSERT_TRUE(ReadBitmap::MarkRead(dir, "bbs", 5, 15).ok());
  ASSERT_TRUE(ReadBitmap::MarkRead(dir, "bbs", 5, 1).ok());
  // Made at its full size.
  std::vector<uint8_t> expected(2000, 0);
  // Post 1 is bit 0 of byte 0; posts 12 and 15 are bits 1 and 4 of byte 2.
  expected[0] = 1;
  expected[2] = 2 | 16;
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/chk0005.chk"), expected);
  ASSERT_TRUE(ReadBitmap::MarkRead(dir, "bbs", 5, 9999).ok());
  expected[1999] = 8;
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/chk0005.chk"), expected);
  EXPECT_TRUE(ReadBitmap::Load(dir, "bbs", 5).IsRead(9999));
  EXPECT_FALSE(ReadBitmap::MarkRead(dir, "bbs", 5, 10000).ok());

  // A shorter one another copy wrote keeps its marks and grows to the full size.
  test::WriteFileBytes(tmp / "bbs/chk0006.chk", {16, 1});
  ASSERT_TRUE(ReadBitmap::MarkRead(dir, "bbs", 6, 20).ok());
  std::vector<uint8_t> grown(2000, 0);
  grown[0] = 16;
  grown[1] = 1;
  grown[3] = 16;
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/chk0006.chk"), grown);

  // No room: the marks stay as they were, and a bitmap that was not there
  // is not left behind empty.
  test::FaultEnv full;
  full.writeBudget = 0;
  const SharedDir fullDir(full, prompt, tmp.path());
  EXPECT_FALSE(ReadBitmap::MarkRead(fullDir, "bbs", 5, 2).ok());
  EXPECT_FALSE(ReadBitmap::MarkRead(fullDir, "bbs", 7, 2).ok());
  // Marking post 2 would have turned byte 0 from 1 into 3.
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/chk0005.chk"), expected);
  EXPECT_FALSE(test::PathExists(tmp / "bbs/chk0007.chk"));
}
