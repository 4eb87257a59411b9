// Several copies (processes) working on one network directory at once:
// appends, counter draws and list compaction must lose and repeat nothing,
// and a copy killed in the middle of a rewrite never damages the list.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"
#include "mail/MailCounters.h"
#include "store/ListCompaction.h"
#include "store/SharedDir.h"

namespace yoriai::test {
namespace {

constexpr int kDoomed = 99;  // writer number of records a compactor is told to drop

// A list record naming its writer (partner, offset 12) and sequence
// (item number, offset 38), with the rest filled from both, so a torn or
// shifted record is recognised.
std::vector<uint8_t> MakeRecord(int writer, int seq) {
  std::vector<uint8_t> rec(kListRecordSize);
  for (size_t k = 0; k < rec.size(); ++k) rec[k] = uint8_t(writer * 37 + seq * 11 + int(k));
  rec[12] = uint8_t(writer);
  rec[13] = 0;
  rec[38] = uint8_t(seq & 0xFF);
  rec[39] = uint8_t(seq >> 8);
  return rec;
}

struct ListContents {
  bool whole = false;                       // a whole number of records
  bool intact = true;                       // every record is one MakeRecord made
  std::map<std::pair<int, int>, int> seen;  // (writer, seq) -> times present
};

ListContents ReadList(const std::string& path) {
  ListContents out;
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  out.whole = bytes.size() % kListRecordSize == 0;
  for (size_t at = 0; at + kListRecordSize <= bytes.size(); at += kListRecordSize) {
    int writer = bytes[at + 12];
    int seq = bytes[at + 38] | bytes[at + 39] << 8;
    std::vector<uint8_t> rec(bytes.begin() + ptrdiff_t(at), bytes.begin() + ptrdiff_t(at + kListRecordSize));
    if (rec != MakeRecord(writer, seq)) out.intact = false;
    ++out.seen[{writer, seq}];
  }
  return out;
}

class SharedConcurrency : public ::testing::Test {
 protected:
  // Patient enough that a busy machine never turns contention into a loss.
  SharedDir Copy() const { return SharedDir(DefaultEnv(), prompt_, tmp.path(), SharedOptions{30000}); }
  std::string List() const { return tmp / "005/rcvlst.yra"; }

  // A copy appending `count` records of its own.
  pid_t Appender(int writer, int count) const {
    return Spawn([this, writer, count] {
      SharedDir dir = Copy();
      for (int seq = 0; seq < count; ++seq) {
        if (!dir.AppendRecord(dir.MakeUserPath("005", "rcvlst.yra"), MakeRecord(writer, seq)).ok()) {
          return 1;
        }
      }
      return 0;
    });
  }

  TempDir tmp;
  mutable SilentPrompt prompt_;
};

TEST_F(SharedConcurrency, AppendsAndCounterDrawsLoseAndRepeatNothing) {
  constexpr int kCopies = 8;
  constexpr int kEach = 150;
  // Neither the directory nor the list nor the counter exists yet: the
  // copies also race to create them.
  std::vector<pid_t> pids;
  for (int w = 1; w <= kCopies; ++w) {
    pids.push_back(Spawn([this, w] {
      SharedDir dir = Copy();
      std::string drawn;
      for (int seq = 0; seq < kEach; ++seq) {
        int n = NextSerial(dir, "005", kSentCounter);
        if (n == 0) return 1;
        drawn += std::to_string(n) + "\n";
        if (!dir.AppendRecord(dir.MakeUserPath("005", "rcvlst.yra"), MakeRecord(w, seq)).ok()) return 2;
      }
      WriteFileText(tmp / ("drawn" + std::to_string(w)), drawn);
      return 0;
    }));
  }
  for (pid_t pid : pids) EXPECT_EQ(Wait(pid), 0);

  ListContents list = ReadList(List());
  EXPECT_TRUE(list.whole);
  EXPECT_TRUE(list.intact);
  EXPECT_EQ(list.seen.size(), size_t(kCopies * kEach));
  for (const auto& [key, times] : list.seen) EXPECT_EQ(times, 1) << key.first << "/" << key.second;

  std::set<int> numbers;
  for (int w = 1; w <= kCopies; ++w) {
    const std::string s = ReadText(tmp / ("drawn" + std::to_string(w)));
    for (size_t pos = 0, nl; (nl = s.find('\n', pos)) != std::string::npos; pos = nl + 1) {
      EXPECT_TRUE(numbers.insert(std::stoi(s.substr(pos, nl - pos))).second) << "repeated";
    }
  }
  EXPECT_EQ(numbers.size(), size_t(kCopies * kEach));
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), kCopies * kEach);
}

TEST_F(SharedConcurrency, CompactionWhileOthersAppendDropsOnlyWhatItWasTold) {
  constexpr int kPreloaded = 120;  // records to keep, written before anyone starts
  constexpr int kDoomedCount = 120;
  constexpr int kCopies = 6;
  constexpr int kEach = 120;
  SharedDir setup = Copy();
  for (int i = 0; i < kPreloaded; ++i) {
    // Kept and doomed records interleaved, so every rewrite moves kept ones.
    ASSERT_TRUE(setup.AppendRecord(List(), MakeRecord(0, i)).ok());
    ASSERT_TRUE(setup.AppendRecord(List(), MakeRecord(kDoomed, i)).ok());
  }

  std::vector<pid_t> pids;
  for (int w = 1; w <= kCopies; ++w) pids.push_back(Appender(w, kEach));
  // Drops a few doomed records per rewrite, so there are many rewrites
  // while the appenders run.
  pid_t compactor = Spawn([this] {
    SharedDir dir = Copy();
    int dropped = 0;
    for (int round = 0; dropped < kDoomedCount && round < 1000; ++round) {
      int thisRound = 0;
      std::vector<ListRecord> gone;
      Status s = CompactList(
          dir, List(), [&](int, const ListRecord& rec) { return rec.partner == kDoomed && thisRound++ < 4; },
          &gone);
      if (!s.ok()) return 1;
      for (const ListRecord& rec : gone) {
        if (rec.partner != kDoomed) return 2;
      }
      dropped += int(gone.size());
    }
    return dropped == kDoomedCount ? 0 : 3;
  });
  for (pid_t pid : pids) EXPECT_EQ(Wait(pid), 0);
  EXPECT_EQ(Wait(compactor), 0);

  ListContents list = ReadList(List());
  EXPECT_TRUE(list.whole);
  EXPECT_TRUE(list.intact);
  EXPECT_EQ(list.seen.size(), size_t(kPreloaded + kCopies * kEach));
  for (const auto& [key, times] : list.seen) {
    EXPECT_NE(key.first, kDoomed);
    EXPECT_EQ(times, 1) << key.first << "/" << key.second;
  }
}

TEST_F(SharedConcurrency, CopyKilledWhileCompactingNeverDamagesTheList) {
  constexpr int kKept = 300;
  SharedDir dir = Copy();
  for (int i = 0; i < kKept; ++i) ASSERT_TRUE(dir.AppendRecord(List(), MakeRecord(0, i)).ok());
  std::mt19937 random(20260101);
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    // A copy that keeps adding a doomed record and compacting it away again.
    pid_t victim = Spawn([this] {
      SharedDir mine = Copy();
      for (int seq = 0;; ++seq) {
        if (!mine.AppendRecord(List(), MakeRecord(kDoomed, seq)).ok()) return 1;
        if (!CompactList(mine, List(), [](int, const ListRecord& rec) {
               return rec.partner == kDoomed;
             }).ok()) {
          return 2;
        }
      }
    });
    ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 30000)(random)));
    ::kill(victim, SIGKILL);
    EXPECT_EQ(Wait(victim), -1) << "the copy stopped by itself";

    ListContents list = ReadList(List());
    ASSERT_TRUE(list.whole);
    ASSERT_TRUE(list.intact);
    for (int i = 0; i < kKept; ++i) ASSERT_EQ((list.seen[{0, i}]), 1) << i;
    for (const auto& [key, times] : list.seen) ASSERT_TRUE(key.first == 0 || key.first == kDoomed);
    // The dead copy's lock went with it: the next copy appends at once.
    ASSERT_TRUE(dir.AppendRecord(List(), MakeRecord(1, round)).ok());
    ASSERT_TRUE(CompactList(dir, List(), [](int, const ListRecord& rec) { return rec.partner != 0; }).ok());
  }
}

// The cleanup removes the temporary files that copies killed half way
// left, but never one that a running copy is still writing.
TEST_F(SharedConcurrency, LeftoverCleanupNeverTakesATemporaryFileBeingWritten) {
  constexpr int kCopies = 6;
  constexpr int kRounds = 150;
  MakeDirs(tmp / "005");
  auto content = [](int writer, int round) { return std::vector<uint8_t>(4096 + round, uint8_t(writer)); };
  auto fileOf = [this](int writer) { return tmp / ("005/file" + std::to_string(writer) + ".txt"); };
  std::vector<pid_t> pids;
  for (int w = 1; w <= kCopies; ++w) {
    pids.push_back(Spawn([&, w] {
      SharedDir dir = Copy();
      for (int round = 0; round < kRounds; ++round) {
        if (!dir.ReplaceFile(fileOf(w), content(w, round)).ok()) return 1;
      }
      return 0;
    }));
  }
  // Meanwhile copies die in the middle of their rewrites.
  std::mt19937 random(20261220);
  for (int kill = 0; kill < 10; ++kill) {
    pid_t victim = Spawn([&]() -> int {
      SharedDir dir = Copy();
      for (int round = 0;; ++round) (void)dir.ReplaceFile(fileOf(0), content(0, round % 100));
    });
    // A copy logging in cleans up while the others write.
    pids.push_back(Spawn([&] {
      SharedDir dir = Copy();
      for (int round = 0; round < 20; ++round) dir.RemoveLeftoverTemporaries(tmp / "005");
      return 0;
    }));
    ::usleep(useconds_t(std::uniform_int_distribution<int>(1000, 20000)(random)));
    ::kill(victim, SIGKILL);
    EXPECT_EQ(Wait(victim), -1);
  }
  for (pid_t pid : pids) EXPECT_EQ(Wait(pid), 0);
  for (int w = 1; w <= kCopies; ++w) EXPECT_EQ(ReadFileBytes(fileOf(w)), content(w, kRounds - 1)) << w;

  SharedDir dir = Copy();
  dir.RemoveLeftoverTemporaries(tmp / "005");
  int err;
  std::vector<std::string> names;
  ASSERT_EQ(DefaultEnv().ListDir(tmp / "005", names, err), 0);
  for (const std::string& name : names) EXPECT_FALSE(IsTemporaryFileName(name)) << name;
}

// A polling copy remembers the listing of a mailbox that has not changed for
// a while; files other copies create, also within the same second as a
// change the poller saw (a time that does not move), are seen at the next
// check, under the spelling they were written with.
TEST_F(SharedConcurrency, FilesAnotherCopyCreatesAreSeenAtTheNextCheck) {
  namespace fs = std::filesystem;
  const SharedDir poller = Copy();
  const std::string mailbox = tmp / "005";
  fs::create_directories(mailbox);
  auto create = [this](const char* name) {
    return Wait(Spawn([this, name] {
      SharedDir other = Copy();
      SharedFile f = other.OpenAppend(other.MakeUserPath("005", name));
      return f.ok() && other.CloseShared(f).ok() ? 0 : 1;
    }));
  };
  const std::string flag = poller.MakeUserPath("005", "mail.yra");
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    // Unchanged for a minute: the listing of the missing flag is remembered.
    fs::last_write_time(mailbox, fs::file_time_type::clock::now() - std::chrono::minutes(1));
    EXPECT_EQ(poller.Existence(flag).dos, kDosFileNotFound);
    ASSERT_EQ(create("MAIL.YRA"), 0);
    EXPECT_TRUE(poller.Existence(flag).ok());
    EXPECT_EQ(poller.Resolve(flag), mailbox + "/MAIL.YRA");
    ASSERT_TRUE(poller.DeleteShared(flag).ok());
    // Just changed: what the poller lists now is not kept, so another
    // creation in the same second is not hidden by it.
    EXPECT_FALSE(poller.FileExists(flag));
    ASSERT_EQ(create("Mail.Yra"), 0);
    EXPECT_TRUE(poller.FileExists(flag));
    ASSERT_TRUE(poller.DeleteShared(flag).ok());
  }
  EXPECT_TRUE(fs::is_empty(mailbox));
}

}  // namespace
}  // namespace yoriai::test
