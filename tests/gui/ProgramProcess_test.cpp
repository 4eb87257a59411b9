// The program as a process: it marks its user as running, a second copy
// with ExecCheck set ends at once, and the end of the desktop session
// (SIGTERM) ends it like a close, without a question.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "ProcessState.h"
#include "TempDir.h"
#include "WaitUntil.h"
#include "admin/OfficeSetup.h"
#include "platform/Prompt.h"
#include "store/Profile.h"

namespace yoriai::test {
namespace {

class ProgramProcessTest : public ::testing::Test {
 protected:
  ProgramProcessTest() {
    SilentPrompt prompt;
    SharedDir net(DefaultEnv(), prompt, office);
    MakeDirs(office);
    EXPECT_TRUE(AddDemoOffice(net).ok());
    MakeDirs(tmp / "config/yoriai");
    MakeDirs(tmp / "runtime");
    // Taken as the runtime directory only when private; otherwise the lock
    // files would go to one directory shared with every other test.
    ::chmod((tmp / "runtime").c_str(), 0700);
    WriteLocal(1);
  }
  void WriteLocal(int execCheck) {
    WriteFileText(tmp / "config/yoriai/yra.ini",
                  "[Environment]\r\nVersion=0.28\r\nNetDir=" + office +
                      "\r\nNameNumber=1\r\nExecCheck=" + std::to_string(execCheck) + "\r\n");
  }
  // Runs the program with `args` to its end; its exit status and output.
  std::pair<int, std::string> Output(std::vector<std::string> args) {
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    pid_t pid = Start(std::move(args), pipe[1]);
    ::close(pipe[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = ::read(pipe[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    ::close(pipe[0]);
    return {Reap(pid), text};
  }
  ~ProgramProcessTest() override {
    for (pid_t pid : started) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  pid_t Start(std::vector<std::string> args = {}, int out = -1) {
    // Everything the child needs is made before fork: between fork and exec
    // only async-signal-safe calls are allowed.
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + tmp / "config",
                                    "XDG_RUNTIME_DIR=" + tmp / "runtime"};
    for (char** e = environ; *e; ++e) {
      if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0 && std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0) {
        env.push_back(*e);
      }
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    args.insert(args.begin(), YORIAI_PROGRAM_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      if (out >= 0) ::dup2(out, STDOUT_FILENO);
      ::execve(YORIAI_PROGRAM_PATH, argv.data(), envp.data());
      ::_exit(127);
    }
    started.push_back(pid);
    return pid;
  }
  // Waits for the process to end; its exit status, or -1.
  int Reap(pid_t pid) {
    int status = 0;
    bool ended = WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) return -1;
    std::erase(started, pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempDir tmp;
  std::string office = tmp / "office";
  std::vector<pid_t> started;
};

TEST_F(ProgramProcessTest, SecondCopyRefusedAndSessionEndCleansUp) {
  const std::string marker = office + "/001/login.yra";
  pid_t first = Start();
  ASSERT_TRUE(WaitUntil([&] { return PathExists(marker); }));

  EXPECT_EQ(Reap(Start()), 0);  // ExecCheck: the second copy ends silently
  EXPECT_TRUE(PathExists(marker));

  ::kill(first, SIGTERM);
  EXPECT_EQ(Reap(first), 0);
  EXPECT_FALSE(PathExists(marker));
  SilentPrompt prompt;
  SharedDir net(DefaultEnv(), prompt, office);
  EXPECT_EQ(Profile(net, office + "/001/yra.ini").GetInt("Environment", "BordType", -1), 2);
}

TEST_F(ProgramProcessTest, CopyStartedBesideAnotherStillCountsWhenTheFirstEnds) {
  WriteLocal(0);
  const std::string marker = office + "/001/login.yra";
  pid_t first = Start();
  ASSERT_TRUE(WaitUntil([&] { return PathExists(marker); }));
  pid_t second = Start();  // ExecCheck 0: both run
  ASSERT_TRUE(WaitUntil([&] { return WaitsInEventLoop(second); }));
  EXPECT_EQ(::waitpid(second, nullptr, WNOHANG), 0);
  ::kill(first, SIGTERM);
  EXPECT_EQ(Reap(first), 0);

  WriteLocal(1);
  EXPECT_EQ(Reap(Start()), 0);  // the second still runs: a third ends at once
  EXPECT_EQ(::waitpid(second, nullptr, WNOHANG), 0);
}

TEST_F(ProgramProcessTest, LockFileThatCannotBeMadeIsToldNotTakenForAnotherCopy) {
  MakeDirs(tmp / "runtime/yoriai-yra.ini.lock");  // a directory where the lock file belongs
  pid_t copy = Start();
  // It waits at the message (offscreen, nobody answers) instead of ending.
  ASSERT_TRUE(WaitUntil([&] { return WaitsInEventLoop(copy); }));
  EXPECT_EQ(::waitpid(copy, nullptr, WNOHANG), 0);
  EXPECT_FALSE(PathExists(office + "/001/login.yra"));
}

TEST_F(ProgramProcessTest, HelpAndVersionPrintAndEnd) {
  auto [helpStatus, help] = Output({"--help"});
  EXPECT_EQ(helpStatus, 0);
  EXPECT_NE(help.find("yoriai --setup"), std::string::npos) << help;
  auto [versionStatus, version] = Output({"--version"});
  EXPECT_EQ(versionStatus, 0);
  EXPECT_EQ(version, "yoriai " YORIAI_PROJECT_VERSION "\n");  // the version the build names
  EXPECT_EQ(Output({"--no-such-option"}).first, 2);
  EXPECT_FALSE(PathExists(office + "/001/login.yra"));
}

}  // namespace
}  // namespace yoriai::test
