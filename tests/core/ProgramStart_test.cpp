// The program's start: its command line, and how it sees the other copies
// running on this machine.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "FaultEnv.h"
#include "TempDir.h"
#include "app/CommandLine.h"
#include "app/SingleCopy.h"

using namespace yoriai;
using Action = CommandLine::Action;

namespace {

TEST(CommandLine, OptionsAndSettingsName) {
  // Words that are no option are joined with one space into the settings name, and --setup may
  // stand before it. A version request wins over a name given before it and leaves the name empty.
  // Options match as whole words, so --helpme is an error, as are ../yra.ini and --demo with a
  // stray word.
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string name;
    bool setup;
  } cases[] = {
      {{}, Action::kRun, "yra.ini", false},
      {{"office.ini"}, Action::kRun, "office.ini", false},
      {{"my", "office.ini"}, Action::kRun, "my office.ini", false},  // one command line
      {{"--setup"}, Action::kRun, "yra.ini", true},
      {{"--setup", "office.ini"}, Action::kRun, "office.ini", true},
      {{"--help"}, Action::kHelp, "", false},
      {{"-h"}, Action::kHelp, "", false},
      {{"office.ini", "--version"}, Action::kVersion, "", false},
      {{"--demo"}, Action::kDemo, "", false},
      {{"--helpme"}, Action::kError, "", false},
      {{"../yra.ini"}, Action::kError, "", false},
      {{"--demo", "x"}, Action::kError, "", false},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.settingsName, c.name);
    EXPECT_EQ(line.setup, c.setup);
    EXPECT_EQ(line.error.empty(), c.action != Action::kError);
  }
}

TEST(CommandLine, DemoUser) {
  EXPECT_EQ(ParseCommandLine({"--demo"}).demoUser, 1);
  EXPECT_EQ(ParseCommandLine({"--demo", "--as", "999"}).demoUser, 999);
  // Numbers run from 1 to 999 and must fill the whole text: 2x is refused here, while
  // ParseProfileInt would read it as 2.
  for (const char* bad : {"0", "1000", "2x", ""}) {
    EXPECT_EQ(ParseCommandLine({"--demo", "--as", bad}).action, Action::kError) << bad;
  }
}

class CopyPresenceTest : public ::testing::Test {
 protected:
  CopyPresence::Result Join(CopyPresence& copy) {
    // Starting from -1 makes the check demand that a successful Join sets err to 0 instead of
    // leaving it alone.
    int err = -1;
    CopyPresence::Result r = copy.Join(path, err);
    EXPECT_EQ(err == 0, r != CopyPresence::Result::kFailed);
    return r;
  }
  test::TempDir tmp;
  std::string path = tmp / "yoriai-yra.ini.lock";
  test::FaultEnv env;
};

TEST_F(CopyPresenceTest, EveryRunningCopyIsSeen) {
  // Held by pointer so that reset can end one copy while the others keep running.
  auto first = std::make_unique<CopyPresence>(env);
  EXPECT_EQ(Join(*first), CopyPresence::Result::kAlone);
  // A second copy (ExecCheck 0) runs beside the first, which then ends:
  // a third still sees the second.
  auto second = std::make_unique<CopyPresence>(env);
  EXPECT_EQ(Join(*second), CopyPresence::Result::kOthersRunning);
  first.reset();
  auto third = std::make_unique<CopyPresence>(env);
  EXPECT_EQ(Join(*third), CopyPresence::Result::kOthersRunning);
  second.reset();
  third.reset();
  CopyPresence fourth(env);
  EXPECT_EQ(Join(fourth), CopyPresence::Result::kAlone);
}

// Failure is a result of its own with the errno passed on, so a caller can tell it from being
// alone and from seeing others.
TEST_F(CopyPresenceTest, LockFileThatCannotBeMadeOrLockedIsNoOtherCopy) {
  env.openFault = [](const std::string&) { return EACCES; };
  CopyPresence unopened(env);
  int err = 0;
  EXPECT_EQ(unopened.Join(path, err), CopyPresence::Result::kFailed);
  EXPECT_EQ(err, EACCES);

  // The open fault must go first, or Join would stop there again and never reach the lock.
  env.openFault = nullptr;
  env.lockFault = [](const std::string&) { return ENOLCK; };
  CopyPresence unlocked(env);
  EXPECT_EQ(unlocked.Join(path, err), CopyPresence::Result::kFailed);
  EXPECT_EQ(err, ENOLCK);
}

}  // namespace
