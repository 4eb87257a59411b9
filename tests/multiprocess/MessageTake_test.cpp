// Instant messages between copies: messages appended while the recipient
// takes the file are never lost, and msg send / msg take through yoriai-cli.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "Bytes.h"
#include "TempDir.h"
#include "message/MessageFile.h"

namespace yoriai::test {
namespace {

int Shell(const std::string& script) {
  const int status = std::system(script.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The message lines of taken texts (every second line: header, message).
void CountMessages(const std::string& taken, std::map<std::string, int>& seen) {
  size_t at = 0;
  for (bool header = true; at < taken.size(); header = !header) {
    const size_t end = taken.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "a torn text";
    if (!header) ++seen[taken.substr(at, end - at)];
    at = end + 2;
  }
}

TEST(MessageTake, MessagesAppendedWhileTheRecipientTakesAreNeverLost) {
  // Senders that passed the existence test at once, appending while the
  // recipient's window takes the file again and again.
  constexpr int kSenders = 4, kEach = 150;
  TempDir tmp;
  MakeDirs(tmp / "007");
  SilentPrompt prompt;
  const SharedDir dir(DefaultEnv(), prompt, tmp.path(), SharedOptions{30000});
  std::vector<pid_t> senders;
  for (int s = 0; s < kSenders; ++s) {
    pid_t pid = ::fork();
    if (pid == 0) {
      for (int i = 0; i < kEach; ++i) {
        if (!WriteMessage(dir, "007", "sender", std::to_string(s) + "-" + std::to_string(i)).ok()) ::_exit(1);
      }
      ::_exit(0);
    }
    senders.push_back(pid);
  }
  std::map<std::string, int> seen;
  auto take = [&] {
    std::string text;
    ASSERT_TRUE(TakeMessages(dir, "007", text).ok());
    CountMessages(text, seen);
  };
  int running = kSenders;
  while (running > 0) {
    take();
    int status = 0;
    if (pid_t done = ::waitpid(-1, &status, WNOHANG); done > 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      --running;
    }
  }
  take();
  EXPECT_EQ(seen.size(), size_t(kSenders * kEach));
  for (const auto& [message, times] : seen) EXPECT_EQ(times, 1) << message;
}

TEST(MessageTake, SendAndTakeThroughTheCommandLine) {
  TempDir tmp;
  const std::string office = tmp / "office";
  const std::string cli =
      "XDG_CONFIG_HOME='" + tmp.path() + "' '" + YORIAI_CLI_PATH + "' --netdir '" + office + "'";
  ASSERT_EQ(Shell(cli + " init '" + office + "' --demo >/dev/null"), 0);
  WriteFileBytes(office + "/002/login.yra", {});
  auto run = [&](int user, const std::string& args) {
    return Shell(cli + " --user " + std::to_string(user) + " " + args + " >'" + tmp / "out" + "' 2>'" +
                 tmp / "err" + "'");
  };
  auto text = [&](const char* name) { return ReadText(tmp / name); };

  EXPECT_EQ(run(1, "msg send --to 2 \"$(printf '昼食に\\n行きませんか')\""), 0) << text("err");
  EXPECT_EQ(run(1, "msg send --to 2 again"), 1);
  EXPECT_EQ(text("err"), std::string(kRecipientHasWaiting) + "\n");
  EXPECT_EQ(run(1, "msg send --to 3 hello"), 1);
  EXPECT_EQ(text("err"), std::string(kRecipientNotRunning) + "\n");
  // A message already waits at 2; 3 does not run: nobody got it, and the
  // last reason is told.
  EXPECT_EQ(run(1, "msg send --to 2,3 hello"), 1);
  EXPECT_EQ(text("err"), std::string(kRecipientNotRunning) + "\n");
  EXPECT_EQ(run(1, "msg send --to 2 " + std::string(301, 'x')), 1);
  EXPECT_EQ(run(1, "msg send --to 9 hello"), 1);

  ASSERT_EQ(run(2, "msg take"), 0);
  const std::string taken = text("out");
  EXPECT_NE(taken.find("様からメッセージです\n昼食に\n行きませんか\n"), std::string::npos) << taken;
  EXPECT_EQ(taken.find("hello"), std::string::npos);
  ASSERT_EQ(run(2, "msg take"), 0);
  EXPECT_EQ(text("out"), "");
}

}  // namespace
}  // namespace yoriai::test
