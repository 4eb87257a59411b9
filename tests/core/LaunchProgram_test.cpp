/*
 * Checks how a stored file name becomes an argument list and how that list is started. The fixture
 * writes win.ini and program.yra into a temporary config directory; Command then asks for the
 * argument list alone, while LaunchProgram finds the record for a region number and hands the list
 * to a starter. RecordingStarter keeps the list instead of starting a process, and
 * FileIsOneArgumentNoShell uses the real starter to see what a program receives. The files have to
 * be written before the call that reads them.
 */
#include "launcher/LaunchProgram.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "WaitUntil.h"

using namespace yoriai;
using test::Bytes;

namespace {

// Records what would be started.
class RecordingStarter final : public ProgramStarter {
 public:
  // One argument list for each Start call, in call order; a launch that fails before starting
  // leaves it empty.
  std::vector<std::vector<std::string>> started;
  void Start(const std::vector<std::string>& argv) override { started.push_back(argv); }
};

// Builds one 512-byte record: four 16-bit coordinates, the region number at offset 8, the title at
// 10 and the file name at 31. The rectangle is fixed, because launching goes by the number.
Bytes ProgramRecordBytes(int number, const std::string& file) {
  Bytes b(512);
  b.U16(0, 0).U16(2, 0).U16(4, 10).U16(6, 10).U16(8, uint16_t(number));
  return b.Text(10, "title").Text(31, file);
}

class LaunchTest : public ::testing::Test {
 protected:
  LaunchTest() : config_(env_, prompt_, tmp_ / "config") {
    test::MakeDirs(tmp_ / "config");
    test::MakeDirs(tmp_ / "files");
  }
  void WinIni(const std::string& text) { test::WriteFileText(tmp_ / "config/win.ini", text); }
  // Creates the file as well as naming it. Whether the name exists as a file decides between
  // opening it and reading it as a command line.
  std::string File(const std::string& name) {
    std::string path = tmp_ / "files/" + name;
    test::WriteFileText(path, "x");
    return path;
  }
  // Builds a new Profile for each call, so no Profile carries over from an earlier call in the
  // same test.
  std::vector<std::string> Command(const std::string& sjisName) {
    Profile winIni(config_, tmp_ / "config/win.ini");
    return LaunchCommand(config_, winIni, sjisName);
  }
  void ProgramFile(const Bytes& b) { test::WriteFileBytes(tmp_ / "config/program.yra", b.data()); }

  // The order of declaration matters: members are initialised in this order, and config_ is built
  // from tmp_, env_ and prompt_.
  test::TempDir tmp_;
  test::FaultEnv env_;
  test::RecordingPrompt prompt_;
  SharedDir config_;
  LauncherDirs dirs_{tmp_ / "config", ""};
  RecordingStarter starter_;
};

}  // namespace

TEST(SplitCommandLine, WordsAndQuotedWords) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitCommandLine("editor"), V{"editor"});
  // The extra parentheses keep the macro from taking the commas inside the braces as separators
  // between its arguments.
  EXPECT_EQ(SplitCommandLine("  editor\t-n  --wait "), (V{"editor", "-n", "--wait"}));
  EXPECT_EQ(SplitCommandLine("\"/opt/my editor/bin\" -x"), (V{"/opt/my editor/bin", "-x"}));
  // Quotes do not end a word: a, an empty quoted part and b join into ab. A pair of quotes
  // standing alone still gives a word, an empty one.
  EXPECT_EQ(SplitCommandLine("a\"\"b \"\""), (V{"ab", ""}));
  EXPECT_EQ(SplitCommandLine("   "), V{});
}

TEST_F(LaunchTest, AssociationBeforeTheCircumflexThenTheFile) {
  // Three forms of an association: text before '^', a quoted program without '^', and nothing but
  // a blank before '^'.
  WinIni("[Extensions]\r\ntxt=editor --new ^.txt\r\nDOC=\"/opt/word processor\" -w\r\nbmp= ^.bmp\r\n");
  const std::string txt = File("Notes.TXT");
  EXPECT_EQ(Command(txt), (std::vector<std::string>{"editor", "--new", txt}));
  // Keys match without regard to case; a text without '^' is all command.
  const std::string doc = File("letter.doc");
  EXPECT_EQ(Command(doc), (std::vector<std::string>{"/opt/word processor", "-w", doc}));
  // An association that names no program counts as none.
  const std::string bmp = File("pic.bmp");
  EXPECT_EQ(Command(bmp), (std::vector<std::string>{kDesktopOpener, bmp}));
}

TEST_F(LaunchTest, WithoutAssociation) {
  WinIni("[Extensions]\r\ntxt=editor ^.txt\r\n");
  const std::string tool = File("tool.sh");
  ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
  EXPECT_EQ(Command(tool), std::vector<std::string>{tool});
  // Whether it may be executed is asked through the environment.
  env_.accessFault = [&](const std::string& path) { return path == tool ? EACCES : 0; };
  EXPECT_EQ(Command(tool), (std::vector<std::string>{kDesktopOpener, tool}));
  const std::string pdf = File("report.pdf");
  EXPECT_EQ(Command(pdf), (std::vector<std::string>{kDesktopOpener, pdf}));
  // A directory's dot is not an extension; backslashes are separators.
  const std::string plain = File("plain");
  // The directory has to exist before File can write into it. Its name ends in .txt, so taking the
  // extension from the whole path would wrongly pick the editor from win.ini.
  test::MakeDirs(tmp_ / "files/v1.txt");
  const std::string inDotDir = File("v1.txt/readme");
  std::string stored = inDotDir;
  std::replace(stored.begin(), stored.end(), '/', '\\');
  EXPECT_EQ(Command(stored), (std::vector<std::string>{kDesktopOpener, inDotDir}));
  // A name that is no file is a command line.
  EXPECT_EQ(Command("calc --mode sci"), (std::vector<std::string>{"calc", "--mode", "sci"}));
  EXPECT_EQ(Command(""), std::vector<std::string>{});
  // The incomplete Shift-JIS character gives an empty command, not a broken argument.
  EXPECT_EQ(Command("\x81"), std::vector<std::string>{});  // a lone lead byte
}

TEST_F(LaunchTest, ShiftJisNamesAndAssociationsAreConverted) {
  // Both win.ini and the stored name are Shift-JIS here, while the resulting arguments are UTF-8
  // and can be used as paths.
  WinIni(test::Sjis("[Extensions]\r\nメモ=editor ^.メモ\r\n"));
  const std::string file = File("予定.メモ");
  EXPECT_EQ(Command(test::Sjis(file)), (std::vector<std::string>{"editor", file}));
}

TEST_F(LaunchTest, RegionReadsItsRecord) {
  const std::string second = File("b.pdf");
  // The first record names a file that does not exist, so picking the wrong record would show in
  // the recorded arguments.
  ProgramFile(
      Bytes().Append(ProgramRecordBytes(101, "/nonexistent/a")).Append(ProgramRecordBytes(102, second)));
  EXPECT_TRUE(LaunchProgram(config_, dirs_, 102, starter_));
  ASSERT_EQ(starter_.started.size(), 1u);
  EXPECT_EQ(starter_.started[0], (std::vector<std::string>{kDesktopOpener, second}));
  EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(LaunchTest, MissingOrDamagedProgramFile) {
  // A missing program file counts as success: nothing is started and no message is shown.
  EXPECT_TRUE(LaunchProgram(config_, dirs_, 101, starter_));
  EXPECT_TRUE(prompt_.messages.empty());

  // One byte more than a whole record, so the length is no multiple of 512 and the format message
  // appears. The next case is well formed but ends before record 102, which gives the read message
  // instead.
  ProgramFile(Bytes(513));
  EXPECT_FALSE(LaunchProgram(config_, dirs_, 101, starter_));
  ProgramFile(ProgramRecordBytes(101, "x"));
  EXPECT_FALSE(LaunchProgram(config_, dirs_, 102, starter_));  // no such record
  EXPECT_EQ(prompt_.messages,
            (std::vector<std::string>{"ファイルの形式が違います", "ファイルの入力に失敗しました"}));
  EXPECT_TRUE(starter_.started.empty());
}

// The real starter: a name full of shell syntax reaches the program as one
// argument, and no shell ever sees it.
TEST_F(LaunchTest, FileIsOneArgumentNoShell) {
  const std::string out = tmp_ / "args.txt";
  const std::string script = tmp_ / "files/record.sh";
  // The script prints each argument in brackets on its own line, so a name split into words would
  // give several lines. It writes to a .part file and renames that at the end, so the wait below
  // cannot see a half-written result.
  test::WriteFileText(script, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " + out +
                                  ".part && mv " + out + ".part " + out + "\n");
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  WinIni("[Extensions]\r\ntxt=" + script + " ^.txt\r\n");
  // The name ends in .txt so that the association applies, and it holds blanks, both kinds of
  // quote and two forms of command substitution.
  const std::string name = File("a b 'q' \"d\" ; $(touch pwned) `touch pwned2` & x.txt");
  ProgramFile(ProgramRecordBytes(101, name));

  EXPECT_TRUE(LaunchProgram(config_, dirs_, 101, DefaultProgramStarter()));
  // The started program runs on its own, so its output may appear after LaunchProgram has
  // returned.
  ASSERT_TRUE(test::WaitUntil([&] { return test::PathExists(out); }));
  EXPECT_EQ(test::ReadText(out), "[" + name + "]\n");
  // A relative touch would create its file in the program's working directory, so both likely
  // places are checked.
  EXPECT_FALSE(test::PathExists(tmp_ / "files/pwned"));
  EXPECT_FALSE(test::PathExists("pwned"));
  EXPECT_FALSE(test::PathExists("pwned2"));
}

TEST(DefaultProgramStarter, ExecutableMeansAFileWithTheBit) {
  test::TempDir tmp;
  const std::string file = tmp / "f";
  test::WriteFileText(file, "x");
  EXPECT_FALSE(IsExecutableFile(DefaultEnv(), file));
  ASSERT_EQ(::chmod(file.c_str(), 0755), 0);
  EXPECT_TRUE(IsExecutableFile(DefaultEnv(), file));
  // A directory usually has the execute bit too, so the bit alone is not enough.
  EXPECT_FALSE(IsExecutableFile(DefaultEnv(), tmp.path()));
  EXPECT_FALSE(IsExecutableFile(DefaultEnv(), tmp / "does-not-exist"));
  DefaultProgramStarter().Start({tmp / "does-not-exist"});  // nothing to report, nothing breaks
}
