// One-line stored texts hold no control character: typed ones are refused
// with one message, stored ones (another copy, a damaged or forged file)
// show as a mark in every list line and never reach the terminal raw.
#include <gtest/gtest.h>

#include <cstdio>

#include "Bytes.h"
#include "CliRun.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "bbs/PostList.h"
#include "calendar/ScheduleList.h"
#include "mail/MailLists.h"
#include "memo/MemoList.h"
#include "phone/PhoneMemoList.h"
#include "platform/OneLineText.h"
#include "store/ListFile.h"

namespace yoriai::test {
namespace {

// Every C0 control character but NUL (which ends a stored text) and DEL.
std::string EveryControl() {
  std::string all;
  for (int c = 1; c < 0x20; ++c) all += char(c);
  return all + '\x7F';
}

bool HasRawControl(const std::string& utf8, std::string_view allowed) {
  for (char c : utf8) {
    const auto u = uint8_t(c);
    if ((u < 0x20 || u == 0x7F) && allowed.find(c) == std::string_view::npos) return true;
  }
  return false;
}

TEST(OneLineText, EveryControlCharacterIsFoundAndMarked) {
  for (char c : EveryControl()) {
    const std::string text = std::string("a") + c + Sjis("表");  // 表 has the trail byte 0x5C
    EXPECT_TRUE(HasControlCharacter(text)) << int(c);
    EXPECT_TRUE(HasControlCharacterUtf8(std::string("a") + c)) << int(c);
    EXPECT_EQ(MarkControlCharacters(text), "a" + Sjis("〓表")) << int(c);
  }
  for (const char* c1 : {"\xC2\x80", "\xC2\x85", "\xC2\x9B", "\xC2\x9F"})
    EXPECT_TRUE(HasControlCharacterUtf8(c1));
  for (const std::string& plain : {Sjis("表示　ｶﾅ・〓"), std::string("~ !")}) {
    EXPECT_FALSE(HasControlCharacter(plain));
    EXPECT_EQ(MarkControlCharacters(plain), plain);
  }
  EXPECT_FALSE(HasControlCharacterUtf8("\xC2\xA0\xC3\x80"));  // U+00A0, U+00C0
  EXPECT_EQ(MarkControlCharacters("a\tb\nc", "\t"), "a\tb" + Sjis("〓") + "c");
  EXPECT_EQ(MarkControlCharactersUtf8("a\x1B[2J\xC2\x9B"
                                      "1m\xC2\xA0\x7F表\n"),
            "a〓[2J〓1m\xC2\xA0〓表〓");
}

// Every list line shows a stored control character as the mark: the line
// keeps its own columns and stays one line.
TEST(OneLineText, ListLinesKeepTheirColumnsWhateverATitleOrNameHolds) {
  struct Case {
    const ListDescriptor* list;
    int kind;
    int tabs;
  } cases[] = {{&kReceivedMail, 2, 3}, {&kSentMail, 2, 3}, {&kPhoneMemos, 1, 4}, {&kBoardPosts, 3, 3},
               {&kMemos, 3, 1},        {&kGroups, 0, 0},   {&kSchedules, 4, 0}};
  const std::string forged = "x" + EveryControl() + "12/21 9:00";
  for (const Case& c : cases) {
    Bytes b(256);
    b.U8(1, uint8_t(c.kind)).U8(2, 0).Text(14, forged.substr(0, 21)).Text(76, forged);
    ListRecord rec = DecodeListRecord(std::span<const uint8_t, kListRecordSize>(b.data().data(), 256));
    const std::string line = FormatListLine(*c.list, rec, 0);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), c.tabs) << c.list->fileName;
    EXPECT_FALSE(HasRawControl(line, "\t")) << c.list->fileName;
    EXPECT_NE(line.find(Sjis("〓〓")), std::string::npos) << c.list->fileName;
  }
}

class StoredTextCli : public ::testing::Test {
 protected:
  TempDir tmp;
  std::string office = tmp / "office";

  void SetUp() override {
    const std::string cli = "XDG_CONFIG_HOME='" + tmp.path() + "/config' '" + YORIAI_CLI_PATH + "' ";
    ASSERT_EQ(std::system((cli + "init '" + office + "' >/dev/null").c_str()), 0);
    for (const char* name : {"山田", "佐藤"}) {
      ASSERT_EQ(std::system((cli + "--netdir '" + office + "' user add " + name + " >/dev/null").c_str()), 0);
    }
  }
  CliResult As(int user, const std::string& args, const std::string& input = "") {
    return RunCliAs(tmp, office, user, args, input);
  }
  // A shell word that expands to "t", the bytes of `c`, "t".
  static std::string Word(const std::string& c) {
    std::string octal;
    for (char b : c) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", unsigned(uint8_t(b)));
      octal += buf;
    }
    return "\"$(printf 't" + octal + "t')\"";
  }
};

TEST_F(StoredTextCli, EveryTypedControlCharacterIsRefusedWithOneMessage) {
  std::vector<std::string> controls;
  for (char c : EveryControl()) controls.emplace_back(1, c);
  for (const char* c1 : {"\xC2\x80", "\xC2\x9B", "\xC2\x9F"}) controls.emplace_back(c1);
  for (const std::string& c : controls) {
    const CliResult r = As(1, "mail send --to 2 --title " + Word(c));
    EXPECT_EQ(r.exit, 1) << int(uint8_t(c[0]));
    EXPECT_EQ(r.err, std::string(kControlCharacterRefused) + "\n") << int(uint8_t(c[0]));
  }
  EXPECT_EQ(As(2, "mail list").out, "");
  // The same rule for every other one-line text a command takes.
  const std::string tab = Word("\t"), lf = Word("\n"), esc = Word("\x1B");
  for (const std::string& args :
       {"phone send --to 2 --caller " + tab, "phone send --to 2 --caller x --number " + lf,
        "memo add --title " + esc, "bbs post --title " + lf, "status set --dest " + tab,
        "status set --note " + esc, "group add " + lf + " --members 2",
        "mail send --to 2 --title x --attach '" + office + "/regist.yra='" + tab,
        "schedule add --title " + lf + " --start '2026-12-21 09:00' --end '2026-12-21 10:00'",
        "schedule update 0 --title " + lf, "chat say " + lf, "chat say x --handle " + tab}) {
    const CliResult r = As(1, args);
    EXPECT_EQ(r.exit, 1) << args;
    EXPECT_EQ(r.err, std::string(kControlCharacterRefused) + "\n") << args;
  }
  EXPECT_EQ(As(1, "memo list").out, "");
  EXPECT_EQ(As(1, "bbs list").out, "");
  EXPECT_EQ(As(1, "group list").out, "");
  EXPECT_EQ(As(1, "schedule list").out, "");
  EXPECT_EQ(As(1, "chat log").out, "");
}

// A title another copy stored with every control character in it: the
// list shows one line for the one record, the item its one title line, and
// neither writes a control character to the terminal; a body keeps its
// line breaks and tabs, nothing else.
TEST_F(StoredTextCli, StoredControlCharactersNeverReachTheTerminal) {
  ASSERT_EQ(As(1, "mail send --to 2 --title x --body-file -", "a\tb\nc\n").exit, 0);
  std::vector<uint8_t> list = ReadFileBytes(office + "/002/rcvlst.yra");
  ASSERT_EQ(list.size(), 256u);
  const std::string title = "A" + EveryControl() + "B";
  for (size_t i = 0; i < title.size(); ++i) list[76 + i] = uint8_t(title[i] + 1);  // scrambled by +1
  WriteFileBytes(office + "/002/rcvlst.yra", list);
  std::vector<uint8_t> body = ReadFileBytes(office + "/002/rcv0001.txt");
  for (char c : std::string("\x1B]0;x\x07\x1B[2J\r")) body.push_back(uint8_t(c + 1));
  WriteFileBytes(office + "/002/rcv0001.txt", body);

  const CliResult listed = As(2, "mail list");
  ASSERT_EQ(OutputLines(listed.out).size(), 1u) << listed.out;
  EXPECT_FALSE(HasRawControl(listed.out, "\t\n"));
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\t'), 3);
  const CliResult shown = As(2, "mail show 0");
  ASSERT_EQ(shown.exit, 0) << shown.err;
  EXPECT_FALSE(HasRawControl(shown.out, "\t\n"));
  const std::vector<std::string> lines = OutputLines(shown.out);
  ASSERT_GE(lines.size(), 6u) << shown.out;
  std::string marked = "A";
  for (int i = 0; i < 32; ++i) marked += "〓";
  EXPECT_EQ(lines[2], marked + "B");
  EXPECT_EQ(lines[4], "a\tb");
  EXPECT_EQ(lines[5].substr(0, 1), "c");

  // An imported event's summary is told as the file has it, marked.
  WriteFileText(tmp / "in.ics",
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//JA\r\nBEGIN:VEVENT\r\nUID:1\r\n"
                "DTSTART:20261221T090000\r\nDTEND:20261221T100000\r\nSUMMARY:\x1B]0;x\x07会議\r\n"
                "END:VEVENT\r\nEND:VCALENDAR\r\n");
  const CliResult imported =
      As(1, "schedule import '" + tmp / "in.ics" + "' --from 2026-12-01 --to 2026-12-31");
  ASSERT_EQ(imported.exit, 0) << imported.err;
  EXPECT_FALSE(HasRawControl(imported.out, "\t\n"));
  EXPECT_NE(imported.out.find("\t〓]0;x〓会議\n"), std::string::npos) << imported.out;
}

}  // namespace
}  // namespace yoriai::test
