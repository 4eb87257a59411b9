// A copy killed in the middle of sending, again and again: no listed mail
// is ever torn (its body, attachment list and every attachment it names are
// whole), nothing stored before is lost, and the next send goes through.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Bytes.h"
#include "ChildProcess.h"
#include "TempDir.h"

namespace yoriai::test {
namespace {

constexpr int kKills = 100;
constexpr size_t kAttachmentBytes = size_t(2) << 20;

int U16At(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

std::string Item(const std::string& box, const char* prefix, int n, const char* ext) {
  char name[32];
  std::snprintf(name, sizeof name, "/%s%04d%s", prefix, n, ext);
  return box + name;
}

std::vector<std::vector<uint8_t>> Records(const std::string& path) {
  std::vector<std::vector<uint8_t>> out;
  if (!PathExists(path)) return out;
  const auto b = ReadFileBytes(path);
  for (size_t at = 0; at + 256 <= b.size(); at += 256)
    out.emplace_back(b.begin() + long(at), b.begin() + long(at + 256));
  return out;
}

class MailKillTest : public ::testing::Test {
 protected:
  TempDir tmp;
  const std::string office = tmp / "office";
  std::string attachment;
  const std::string body = "kill test body\r\n";

  std::string Box(int user) const {
    char text[8];
    std::snprintf(text, sizeof text, "/%03d", user);
    return office + text;
  }
  // Starts `yoriai-cli --user 1 mail send` to 2 and 3 in a child process.
  pid_t StartSend(const std::string& title) const {
    const std::string cli = YORIAI_CLI_PATH, config = tmp / "config", bodyFile = tmp / "body.txt",
                      attach = tmp / "big.bin";
    return Spawn([&] {
      ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl(cli.c_str(), cli.c_str(), "--netdir", office.c_str(), "--user", "1", "mail", "send", "--to",
              "2,3", "--title", title.c_str(), "--body-file", bodyFile.c_str(), "--attach", attach.c_str(),
              static_cast<char*>(nullptr));
      return 127;
    });
  }
  int Run(const std::string& args) const {
    const std::string cmd =
        "XDG_CONFIG_HOME='" + tmp / "config" + "' '" + YORIAI_CLI_PATH + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Every listed mail of the three mailboxes is whole.
  void ExpectEveryListedMailWhole() const {
    for (int user : {2, 3}) {
      const std::string box = Box(user);
      for (const auto& r : Records(box + "/rcvlst.yra")) {
        const int n = U16At(r, 38);
        EXPECT_EQ(Scrambled(body), ReadText(Item(box, "rcv", n, ".txt"))) << box << " " << n;
        const auto list = ReadFileBytes(Item(box, "fil", n, ".lst"));
        ASSERT_EQ(list.size(), 1024u) << box << " " << n;
        const std::string stored(reinterpret_cast<const char*>(list.data()) + 312);
        ASSERT_TRUE(PathExists(stored)) << stored;
        EXPECT_EQ(std::filesystem::file_size(stored), kAttachmentBytes) << stored;
        EXPECT_TRUE(ReadText(stored) == attachment) << stored;
      }
    }
    for (const auto& r : Records(Box(1) + "/sndlst.yra")) {
      const int s = U16At(r, 36);
      EXPECT_EQ(Scrambled(body), ReadText(Item(Box(1), "snd", s, ".txt"))) << s;
      const auto list = ReadFileBytes(Item(Box(1), "sfl", s, ".lst"));
      ASSERT_EQ(list.size(), 1024u) << s;
      EXPECT_TRUE(PathExists(reinterpret_cast<const char*>(list.data()) + 312)) << s;
    }
  }
};

TEST_F(MailKillTest, KilledMidSendAHundredTimesLeavesNoTornMailAndLosesNothing) {
  ASSERT_EQ(Run("init '" + office + "'"), 0);
  for (const char* name : {"u1", "u2", "u3"}) ASSERT_EQ(Run("--netdir '" + office + "' user add " + name), 0);
  WriteFileText(tmp / "body.txt", "kill test body\n");
  std::mt19937 random(16);
  attachment.resize(kAttachmentBytes);
  for (char& b : attachment) b = char(random());
  WriteFileText(tmp / "big.bin", attachment);

  // Stored before: two whole sends, timed to aim the kills.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Wait(StartSend("before")), 0);
  const auto oneSend = (std::chrono::steady_clock::now() - start) / 2;
  std::map<std::string, std::vector<uint8_t>> before;
  for (int user : {1, 2, 3}) {
    for (const auto& e : std::filesystem::directory_iterator(Box(user))) {
      const std::string name = e.path().filename().string();
      if (name.find("num.yra") == std::string::npos && name != "mail.yra")
        before[e.path()] = ReadFileBytes(e.path());
    }
  }

  // Each copy is killed at a moment drawn from its start to the time a
  // whole send took; some die mid-send, some end first.
  int killed = 0, ended = 0;
  const auto send = [&](int64_t us) {
    const pid_t pid = StartSend("killed");
    std::this_thread::sleep_for(std::chrono::microseconds(us));
    ::kill(pid, SIGKILL);
    ++(Wait(pid) == -1 ? killed : ended);
  };
  const int64_t oneUs =
      std::max<int64_t>(std::chrono::duration_cast<std::chrono::microseconds>(oneSend).count(), 1);
  for (int i = 0; i < kKills; ++i) send(int64_t(random() % uint64_t(oneUs)));
  // A loaded machine may run every copy slower than the timed sends, so
  // that none ended before its kill: later kills, until one ends by
  // itself, so the kills were spread over the whole send.
  for (int64_t us = oneUs * 2; ended == 0 && us <= oneUs * 256; us *= 2) send(us);
  EXPECT_GT(killed, 0);
  EXPECT_GT(ended, 0);

  // Nothing stored before is lost: item files as they were, lists only grown.
  for (const auto& [path, bytes] : before) {
    ASSERT_TRUE(PathExists(path)) << path;
    const auto now = ReadFileBytes(path);
    if (path.ends_with("lst.yra")) {
      ASSERT_GE(now.size(), bytes.size()) << path;
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), now.begin())) << path;
    } else {
      EXPECT_TRUE(now == bytes) << path;
    }
  }
  ExpectEveryListedMailWhole();
  for (int user : {2, 3}) {
    EXPECT_EQ(Run("--netdir '" + office + "' --user " + std::to_string(user) + " mail list"), 0);
  }

  // The next send goes through whole, once to each.
  const size_t had2 = Records(Box(2) + "/rcvlst.yra").size(), had3 = Records(Box(3) + "/rcvlst.yra").size();
  ASSERT_EQ(Wait(StartSend("after")), 0);
  EXPECT_EQ(Records(Box(2) + "/rcvlst.yra").size(), had2 + 1);
  EXPECT_EQ(Records(Box(3) + "/rcvlst.yra").size(), had3 + 1);
  ExpectEveryListedMailWhole();
}

// Another copy reading while a large attachment is delivered never finds
// the mail listed before the attachment is whole.
TEST_F(MailKillTest, AReaderNeverSeesAMailBeforeItsAttachmentIsWhole) {
  ASSERT_EQ(Run("init '" + office + "'"), 0);
  for (const char* name : {"u1", "u2", "u3"}) ASSERT_EQ(Run("--netdir '" + office + "' user add " + name), 0);
  WriteFileText(tmp / "body.txt", "kill test body\n");
  attachment.assign(kAttachmentBytes * 10, 'z');  // 20 MB
  WriteFileText(tmp / "big.bin", attachment);
  // A failed check ends the test; the sender is not left running then.
  struct Sender {
    pid_t pid;
    ~Sender() {
      if (pid > 0 && ::kill(pid, SIGKILL) == 0) (void)Wait(pid);
    }
  };
  // On a loaded machine a send may end before the reader first looks:
  // another send then, until one was read while it ran.
  int readsMeanwhile = 0, listed = 0;
  for (int sends = 0; readsMeanwhile == 0 && sends < 10; ++sends) {
    Sender sender{StartSend("large")};
    for (bool running = true; running;) {
      running = ::waitpid(sender.pid, nullptr, WNOHANG) == 0;
      if (!running) sender.pid = 0;
      listed = 0;
      for (const auto& r : Records(Box(2) + "/rcvlst.yra")) {
        const auto list = ReadFileBytes(Item(Box(2), "fil", U16At(r, 38), ".lst"));
        ASSERT_EQ(list.size(), 1024u) << "listed before its attachment list";
        const std::string stored(reinterpret_cast<const char*>(list.data()) + 312);
        ASSERT_TRUE(PathExists(stored));
        ASSERT_EQ(std::filesystem::file_size(stored), attachment.size()) << "listed before its copy is whole";
        ++listed;
      }
      readsMeanwhile += running ? 1 : 0;
    }
    EXPECT_EQ(listed, sends + 1);
  }
  EXPECT_GT(readsMeanwhile, 0);
}

}  // namespace
}  // namespace yoriai::test
