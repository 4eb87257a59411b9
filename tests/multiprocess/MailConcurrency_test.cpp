// Several copies sending to one recipient at once while he deletes: no
// mail is lost, no serial is handed out twice, every body belongs to its
// record.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "mail/Delivery.h"
#include "mail/NewMailFlag.h"
#include "store/ListCompaction.h"

namespace yoriai::test {
namespace {

constexpr int kSenders = 4;  // users 1 to 4; user 1 sends from two processes
constexpr int kMails = 8;
constexpr int kRecipient = 5;

struct Record {
  int status, senderSerial, item;
  std::string title;
};

std::vector<Record> ReadList(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  std::vector<Record> out;
  for (size_t at = 0; at + 256 <= bytes.size(); at += 256) {
    std::string title;
    for (size_t i = at + 76; bytes[i] != 0; ++i) title += char(bytes[i] - 1);
    out.push_back(
        {bytes[at], bytes[at + 36] | bytes[at + 37] << 8, bytes[at + 38] | bytes[at + 39] << 8, title});
  }
  return out;
}

std::string Unscrambled(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  std::string text;
  for (uint8_t b : bytes) text += char(b - 1);
  return text;
}

TEST(MailConcurrency, SendersAtOnceAndADeletingRecipientLoseNothing) {
  TempDir tmp;
  const std::string office = tmp / "office";
  const std::string cli = "XDG_CONFIG_HOME='" + tmp.path() + "' '" + YORIAI_CLI_PATH + "' ";
  const std::string in = cli + "--netdir '" + office + "' ";
  ASSERT_EQ(std::system((cli + "init '" + office + "' >/dev/null").c_str()), 0);
  for (int i = 1; i <= kRecipient; ++i) {
    ASSERT_EQ(std::system((in + "user add u" + std::to_string(i) + " >/dev/null").c_str()), 0);
  }

  std::string script;
  auto sender = [&](int user, const std::string& tag) {
    script += "(for i in $(seq " + std::to_string(kMails) + "); do echo \"" + tag + "-$i\" | " + in +
              "--user " + std::to_string(user) + " mail send --to " + std::to_string(kRecipient) +
              " --title " + tag + "-$i --body-file - 2>>'" + tmp.path() + "/errors'; done) & ";
  };
  for (int u = 1; u <= kSenders; ++u) sender(u, "s" + std::to_string(u));
  sender(1, "t1");
  // The deleting copy may find the list empty and say so; what it says
  // is shown with any failure below.
  script += "(for i in $(seq 6); do " + in + "--user " + std::to_string(kRecipient) +
            " mail delete 0 >/dev/null 2>>'" + tmp.path() + "/deleter'; done) & wait";
  ASSERT_EQ(std::system(script.c_str()), 0);
  SCOPED_TRACE("the deleting copy said: " + ReadText(tmp / "deleter"));
  const std::string errors = ReadText(tmp / "errors");
  EXPECT_TRUE(errors.empty()) << errors;

  // Every received copy is distinct and its body is its own.
  const std::vector<Record> received = ReadList(office + "/005/rcvlst.yra");
  std::set<int> items;
  std::set<std::string> titles;
  for (const Record& r : received) {
    EXPECT_TRUE(items.insert(r.item).second) << r.item;
    titles.insert(r.title);
    char name[32];
    std::snprintf(name, sizeof name, "/005/rcv%04d.txt", r.item);
    EXPECT_EQ(Unscrambled(office + name), r.title + "\r\n") << name;
  }
  // No body is left without its record.
  for (const auto& entry : std::filesystem::directory_iterator(office + "/005")) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, 3, "rcv") == 0 && name.size() == 11 && name.compare(7, 4, ".txt") == 0) {
      EXPECT_EQ(items.count(std::stoi(name.substr(3, 4))), 1u) << name;
    }
  }
  // Every sent copy is distinct; those the recipient did not delete are
  // with him, the others are marked "deleted".
  int deleted = 0, total = 0;
  for (int u = 1; u <= kSenders; ++u) {
    char list[32];
    std::snprintf(list, sizeof list, "/%03d/sndlst.yra", u);
    std::set<int> serials;
    for (const Record& s : ReadList(office + list)) {
      ++total;
      EXPECT_TRUE(serials.insert(s.senderSerial).second) << u << " " << s.senderSerial;
      if (s.status == 2) {
        ++deleted;
        EXPECT_EQ(titles.count(s.title), 0u) << s.title;
      } else {
        EXPECT_EQ(titles.count(s.title), 1u) << s.title;
      }
    }
  }
  EXPECT_EQ(total, (kSenders + 1) * kMails);
  EXPECT_EQ(int(received.size()) + deleted, total);
}

// The network directory `office` as another machine sees it: through the
// simulated drive's second mount when the test runs over it, else as it is.
std::string OnAnotherMachine(const std::string& office) {
  const char* a = std::getenv("YORIAI_SHARE_A");
  const char* b = std::getenv("YORIAI_SHARE_B");
  if (!a || !b || office.compare(0, std::strlen(a), a) != 0) return office;
  return b + office.substr(std::strlen(a));
}

// Runs `waiter` on a thread whose copy (`env`) has opened a file named
// `name` and is about to take its lock when `meanwhile` runs here; the
// lock is asked for only after it.
void WhileWaitingForTheLock(FaultEnv& env, const std::string& name, const std::function<void()>& waiter,
                            const std::function<void()>& meanwhile) {
  std::mutex mutex;
  std::condition_variable changed;
  enum { kRunning, kAtTheLock, kDone, kReleased } state = kRunning;
  auto set = [&](auto next) {
    std::lock_guard lock(mutex);
    state = next;
    changed.notify_all();
  };
  bool asked = false;
  env.lockFault = [&](const std::string& path) {
    if (asked || !path.ends_with(name)) return 0;
    asked = true;
    std::unique_lock lock(mutex);
    state = kAtTheLock;
    changed.notify_all();
    changed.wait(lock, [&] { return state == kReleased; });
    return 0;
  };
  std::thread thread([&] {
    waiter();
    set(kDone);
  });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return state != kRunning; });
  }
  const bool reached = state == kAtTheLock;
  if (reached) meanwhile();
  set(kReleased);
  thread.join();
  EXPECT_TRUE(reached) << name << " was never locked";
}

// Records of 256 bytes of one value each, and the values of a list's records.
std::vector<uint8_t> Records(std::initializer_list<uint8_t> fills) {
  std::vector<uint8_t> bytes;
  for (uint8_t fill : fills) bytes.insert(bytes.end(), 256, fill);
  return bytes;
}
std::vector<int> Fills(const std::vector<uint8_t>& bytes) {
  std::vector<int> fills;
  for (size_t at = 0; at < bytes.size(); at += 256) fills.push_back(bytes[at]);
  return fills;
}

// A copy that opened a list and waits for its lock while another machine
// rewrites it (a deletion) appends to the list the path names afterwards,
// never to the file it replaced.
TEST(MailConcurrency, AnAppendWaitingWhileTheListIsRewrittenLandsInTheNewList) {
  TempDir tmp;
  const std::string office = tmp / "office";
  MakeDirs(office + "/005");
  WriteFileBytes(office + "/005/rcvlst.yra", Records({1, 2}));
  RecordingPrompt prompt;
  FaultEnv env;
  const SharedDir here(DefaultEnv(), prompt, office);
  const SharedDir there(env, prompt, OnAnotherMachine(office));
  const std::vector<uint8_t> record = Records({3});
  Status appended;
  WhileWaitingForTheLock(
      env, "rcvlst.yra",
      [&] { appended = there.AppendRecord(there.MakeUserPath("005", "rcvlst.yra"), record); },
      [&] {
        EXPECT_TRUE(
            CompactList(here, here.MakeUserPath("005", "rcvlst.yra"), [](int index, const ListRecord&) {
              return index == 0;
            }).ok());
      });
  EXPECT_TRUE(appended.ok()) << appended.dos;
  const std::vector<uint8_t> list = ReadFileBytes(office + "/005/rcvlst.yra");
  EXPECT_EQ(list, Records({2, 3})) << ::testing::PrintToString(Fills(list));
  EXPECT_TRUE(prompt.messages.empty());
}

// The owner's copy takes the new-mail flag on another machine just as a
// sender's copy creates it: the sender makes it again, so the mail is told.
TEST(MailConcurrency, AFlagTakenWhileItIsCreatedIsCreatedAgain) {
  TempDir tmp;
  const std::string office = tmp / "office";
  MakeDirs(office + "/005");
  RecordingPrompt prompt;
  FaultEnv env;
  const SharedDir owner(DefaultEnv(), prompt, office);
  const SharedDir sender(env, prompt, OnAnotherMachine(office));
  Status set;
  WhileWaitingForTheLock(
      env, "mail.yra", [&] { set = SetNewMailFlag(sender, "005"); },
      [&] { EXPECT_TRUE(TakeNewMailFlag(owner, "005").ok()); });
  EXPECT_TRUE(set.ok()) << set.dos;
  EXPECT_TRUE(PathExists(office + "/005/mail.yra"));
}

}  // namespace
}  // namespace yoriai::test
