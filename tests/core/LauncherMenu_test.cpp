/*
 * Checks the editing side of the launcher: the names and commands of functions, the texts shown
 * for regions, and the writing of menu.yra and program.yra. LauncherRegions is the state in
 * memory; SetFunctionRegion and BindSelection change it, and the write functions turn regions or
 * program records into fixed-size file records. The fixture keeps the user's config directory
 * apart from the installed data directory, because writes go to the first while an append may
 * start from the second. Expected files are built field by field with Bytes and compared whole, so
 * a wrong offset or a stray byte shows.
 */
#include "launcher/LauncherMenu.h"

#include <gtest/gtest.h>

#include <optional>

#include "Bytes.h"
#include "RecordingPrompt.h"
#include "TempDir.h"

using namespace yoriai;
using test::Bytes;

namespace {

// The rectangle is derived from left alone: left, 20, left + 10, 30. Tests give their records
// different left values to tell them apart.
Bytes ProgramRecordBytes(int left, int number, const std::string& title, const std::string& file) {
  Bytes b(512);
  b.U16(0, uint16_t(left)).U16(2, 20).U16(4, uint16_t(left + 10)).U16(6, 30).U16(8, uint16_t(number));
  return b.Text(10, title).Text(31, file);
}

class LauncherMenuTest : public ::testing::Test {
 protected:
  // Only the data directory is created, so the first write has to create the config directory
  // itself.
  LauncherMenuTest() : config_(DefaultEnv(), prompt_, tmp_ / "config") { test::MakeDirs(tmp_ / "data"); }
  std::vector<uint8_t> UserFile(const char* name) { return test::ReadFileBytes(tmp_ / "config/" + name); }
  // Binds as BindSelection does: nullopt when bound, else the text to show
  // (empty after a write that failed).
  std::optional<std::string> Bind(LauncherRegions& regions, const Rect& selection,
                                  const RegionBinding& binding) {
    std::string refusal;
    if (BindSelection(config_, dirs_, regions, selection, binding, refusal).ok()) return std::nullopt;
    return refusal;
  }

  test::TempDir tmp_;
  test::RecordingPrompt prompt_;
  SharedDir config_;  // the config directory does not exist yet: a new machine
  LauncherDirs dirs_{tmp_ / "config", tmp_ / "data"};
};

}  // namespace

TEST(LauncherFunctions, NamesAndCommandsOfFunctionsAndRightClicks) {
  struct Function {
    int number;
    const char* name;
    Command command;
  };
  const Function functions[] = {{0, "行先入力", kCmdStatusEntry},
                                {1, "受信簿", kCmdReceived},
                                {2, "送信簿", kCmdSent},
                                {3, "掲示板", kCmdBulletinBoard},
                                {4, "チャット", kCmdChat},
                                {5, "メール", kCmdMail},
                                {6, "電話メモ", kCmdPhoneMemo},
                                {7, "メッセージ", kCmdMessage},
                                {8, "行先掲示板", kCmdBoard},
                                {9, "メモ", kCmdMemo},
                                {10, "接続名一覧", kCmdConnectedUsers},
                                {11, "カレンダー", kCmdCalendar}};
  for (const Function& f : functions) {
    EXPECT_STREQ(FunctionName(f.number), f.name);
    EXPECT_EQ(FunctionCommand(f.number), f.command) << f.number;
  }
  // -1 and 12 lie just outside the named functions. 19 can still be a slot in the regions table,
  // yet it has no name and no command.
  for (int outside : {-1, 12, 19}) {
    EXPECT_EQ(FunctionName(outside), nullptr);
    EXPECT_EQ(FunctionCommand(outside), kCmdNone);
  }
  // The right-click actions run in the same order as functions 0 to 7 and stop there, so 8 gives
  // no command although function 8 has one.
  const Command actions[] = {kCmdStatusEntry, kCmdReceived, kCmdSent,      kCmdBulletinBoard,
                             kCmdChat,        kCmdMail,     kCmdPhoneMemo, kCmdMessage};
  for (int a = 0; a < 8; ++a) EXPECT_EQ(RightClickCommand(a), actions[a]) << a;
  EXPECT_EQ(RightClickCommand(8), kCmdNone);
  EXPECT_EQ(RightClickCommand(-1), kCmdNone);
}

TEST(LauncherMenuTexts, LabelsAndRectFields) {
  LauncherRegions regions;
  // Titles are held in Shift-JIS and converted when a label is made. A program's index is its
  // region number minus 101, so 110 shows programs[9].
  regions.programs[0].title = test::Sjis("表計算");
  regions.programs[9].title = "tenth";
  regions.programs[10].title = "eleventh";
  EXPECT_EQ(RegionLabel(regions, 8), "行先掲示板");
  EXPECT_EQ(RegionLabel(regions, 101), "表計算");
  EXPECT_EQ(RegionLabel(regions, 110), "tenth");
  EXPECT_EQ(RegionLabel(regions, 111), "");  // only ten program regions act
  EXPECT_EQ(RegionLabel(regions, 12), "");
  EXPECT_EQ(RegionLabel(regions, -1), "");

  // Text without a leading number gives 0, and reading stops at the first character that is no
  // digit, as in 7x. The fifth digit of 12345 is dropped, which gives 1234.
  const std::pair<const char*, int> fields[] = {{"120", 120},    {"", 0},   {"abc", 0}, {"-12", -12},
                                                {"12345", 1234}, {"7x", 7}, {" 42", 42}};
  for (const auto& [text, value] : fields) EXPECT_EQ(ParseRectField(text), value) << text;
}

TEST_F(LauncherMenuTest, MenuFileHoldsTwelveSlotsNumberedBySlot) {
  LauncherRegions regions;
  regions.functions[0] = {{1, 2, 3, 4}, 0};
  // The number 7 does not fit slot 3 and must not reach the file: a record's number comes from its
  // slot.
  regions.functions[3] = {{300, -5, 100, 50}, 7};  // right < left stays as typed
  regions.functions[15] = {{9, 9, 99, 99}, 15};    // beyond the twelve: not written
  ASSERT_TRUE(WriteMenuFile(config_, dirs_, regions));

  Bytes expected;
  // Unused slots are written too, with an empty rectangle and their own number, so the file has 12
  // records of 10 bytes whatever is set.
  for (int n = 0; n < 12; ++n) {
    Bytes r(10);
    r.U16(8, uint16_t(n));
    if (n == 0) r.U16(0, 1).U16(2, 2).U16(4, 3).U16(6, 4);
    // A negative coordinate is stored as a 16-bit two's complement value, so -5 becomes 65531.
    if (n == 3) r.U16(0, 300).U16(2, uint16_t(-5)).U16(4, 100).U16(6, 50);
    expected.Append(r);
  }
  EXPECT_EQ(UserFile("menu.yra"), expected.data());
  // Writing corrects the number in memory as well, so the regions agree with the file afterwards.
  EXPECT_EQ(regions.functions[3].number, 3);
  EXPECT_FALSE(test::PathExists(tmp_ / "data/menu.yra"));
}

TEST_F(LauncherMenuTest, ProgramFileIsRenumberedInOrder) {
  // The numbers 101 and 103 leave a gap, as after a deletion. Writing numbers the records from 101
  // by position, so the second becomes 102.
  const std::vector<ProgramRecord> records = {{{0, 20, 10, 30}, 101, "A", "/bin/a"},
                                              {{20, 20, 30, 30}, 103, test::Sjis("表"), "/bin/c"}};
  ASSERT_TRUE(WriteProgramFile(config_, dirs_, records));
  EXPECT_EQ(UserFile("program.yra"), Bytes()
                                         .Append(ProgramRecordBytes(0, 101, "A", "/bin/a"))
                                         .Append(ProgramRecordBytes(20, 102, test::Sjis("表"), "/bin/c"))
                                         .data());
  // An empty list replaces the earlier content; no old record may stay behind.
  ASSERT_TRUE(WriteProgramFile(config_, dirs_, {}));
  EXPECT_TRUE(UserFile("program.yra").empty());
}

TEST_F(LauncherMenuTest, AppendStartsFromTheInstalledFileAndDropsAPartialTail) {
  const Bytes installed = ProgramRecordBytes(0, 101, "one", "/bin/one");
  test::WriteFileBytes(tmp_ / "data/program.yra", installed.data());
  // The user has no program file yet, so the installed record is carried over first. The 0 passed
  // as number is replaced by the next free one, here 102.
  ASSERT_TRUE(AppendProgramRegion(config_, dirs_, {{10, 20, 20, 30}, 0, "two", "/bin/two"}));
  const Bytes two = Bytes().Append(installed).Append(ProgramRecordBytes(10, 102, "two", "/bin/two"));
  EXPECT_EQ(UserFile("program.yra"), two.data());
  EXPECT_EQ(test::ReadFileBytes(tmp_ / "data/program.yra"), installed.data());

  // A crash left half a record in the user's file.
  test::WriteFileBytes(tmp_ / "config/program.yra", Bytes().Append(two).Append(Bytes(100)).data());
  // The file holds 1024 + 100 bytes. The 100 are dropped and the new record goes to offset 1024;
  // appended after them it would be misaligned, and the length would no longer be a multiple of
  // 512.
  ASSERT_TRUE(AppendProgramRegion(config_, dirs_, {{20, 20, 30, 30}, 0, "three", "/bin/three"}));
  EXPECT_EQ(UserFile("program.yra"),
            Bytes().Append(two).Append(ProgramRecordBytes(20, 103, "three", "/bin/three")).data());
  EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(LauncherMenuTest, UnwritableConfigDirectoryShowsTheMessage) {
  // A plain file at the directory's path makes the writes fail even for a superuser, whom
  // permission bits would not stop.
  test::WriteFileText(tmp_ / "config", "a file where the directory belongs");
  LauncherRegions regions;
  EXPECT_FALSE(WriteMenuFile(config_, dirs_, regions));
  EXPECT_FALSE(WriteProgramFile(config_, dirs_, {}));
  EXPECT_FALSE(AppendProgramRegion(config_, dirs_, {{0, 0, 1, 1}, 0, "t", "f"}));
  EXPECT_EQ(prompt_.messages, (std::vector<std::string>{"menu.yra ファイルを保存できません。",
                                                        "program.yra ファイルを保存できません。",
                                                        "program.yra ファイルを保存できません。"}));
}

TEST_F(LauncherMenuTest, SlotsTakeTheirOwnNumber) {
  LauncherRegions regions;
  regions.functions[4] = {{1, 1, 9, 9}, 17};
  SetFunctionRegion(regions, 4, {5, 6, 2, 1});  // as typed, right < left included
  EXPECT_EQ(regions.functions[4].rect, (Rect{5, 6, 2, 1}));
  EXPECT_EQ(regions.functions[4].number, 4);
  // Without a rectangle the slot becomes empty but keeps its number, because the number belongs to
  // the slot and not to the selection.
  SetFunctionRegion(regions, 4);  // cleared
  EXPECT_EQ(regions.functions[4].rect, Rect{});
  EXPECT_EQ(regions.functions[4].number, 4);
}

TEST_F(LauncherMenuTest, BindingASelection) {
  // Leaves program at its default, so the binding is for a function; the helper below sets it and
  // needs both texts.
  auto function = [](int n) {
    RegionBinding b;
    b.function = n;
    return b;
  };
  auto program = [](const std::string& title, const std::string& file) {
    RegionBinding b;
    b.program = true;
    b.title = title;
    b.fileName = file;
    return b;
  };
  LauncherRegions regions;
  const Rect first{10, 10, 50, 40}, second{60, 10, 90, 40};
  // A function moves to the new rectangle: only it opens the function.
  EXPECT_EQ(Bind(regions, first, function(2)), std::nullopt);
  // The same function again with a rectangle that does not overlap the first. A slot has one
  // rectangle, so the old place at (20, 20) stops answering.
  EXPECT_EQ(Bind(regions, second, function(2)), std::nullopt);
  EXPECT_EQ(RegionAt(regions, 20, 20), -1);
  EXPECT_EQ(RegionAt(regions, 70, 20), 2);
  // Loading into fresh regions shows that the move reached menu.yra and not just the memory.
  LauncherRegions reloaded;
  LoadLauncherRegions(config_, dirs_, reloaded);
  EXPECT_EQ(reloaded.functions[2].rect, second);

  // A program needs a title, then a file name; until then nothing is written.
  const std::pair<RegionBinding, std::string> refused[] = {
      {program("", "/bin/a"), "タイトルを入力してください"},
      {program("", ""), "タイトルを入力してください"},
      {program("A", ""), "ファイル名を入力してください"},
  };
  for (const auto& [binding, message] : refused) {
    EXPECT_EQ(Bind(regions, first, binding), message);
  }
  EXPECT_FALSE(test::PathExists(tmp_ / "config/program.yra"));
  EXPECT_EQ(Bind(regions, first, program("A", "/bin/a")), std::nullopt);
  // The bound program can be hit at once, without the caller loading the regions again.
  EXPECT_EQ(RegionAt(regions, 20, 20), 101);
  EXPECT_EQ(regions.programs[0].title, "A");
  // No choice binds nothing.
  EXPECT_EQ(Bind(regions, {100, 100, 120, 120}, {}), std::nullopt);
  EXPECT_EQ(RegionAt(regions, 110, 110), -1);
  EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(LauncherMenuTest, SavingTheMenuWritesBothFilesAndReloads) {
  LauncherRegions regions;
  SetFunctionRegion(regions, 1, {0, 0, 10, 10});
  // The program list is passed separately from the regions, and its number 0 is written as 101.
  ASSERT_TRUE(SaveLauncherMenu(config_, dirs_, regions, {{{20, 20, 30, 30}, 0, "B", "/bin/b"}}).ok());
  EXPECT_EQ(UserFile("menu.yra").size(), 12 * 10u);
  EXPECT_EQ(UserFile("program.yra"), ProgramRecordBytes(20, 101, "B", "/bin/b").data());
  // The program was never put into regions by the test, so finding it here shows that saving
  // loaded the files again.
  EXPECT_EQ(RegionAt(regions, 25, 25), 101);
  EXPECT_EQ(RegionAt(regions, 5, 5), 1);
}
