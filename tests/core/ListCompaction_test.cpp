/*
 * Runs CompactList on small list files of 256-byte records and checks what is left on disk, which
 * records are reported as dropped, and what a failure leaves behind. Each case that needs a file
 * writes one built by List, compacts it through a SharedDir and reads it back as item numbers with
 * Items or as raw bytes. Two cases use a FaultEnv, one to make the rename fail and one to hold a
 * second writer back until the compaction is over.
 */
#include "store/ListCompaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"

using namespace yoriai;
using test::Bytes;

namespace {

Bytes Rec(int item) {
  return Bytes(256).U8(1, 2).U16(38, uint16_t(item)).Text(76, "t" + std::to_string(item));
}

Bytes List(std::initializer_list<int> items) {
  Bytes b;
  for (int i : items) b.Append(Rec(i));
  return b;
}

// Reads whole records only: a file of 612 bytes gives two items and its last 100 bytes go
// unnoticed, so a check on a partial tail must compare the file size.
std::vector<int> Items(const std::string& path) {
  auto bytes = test::ReadFileBytes(path);
  std::vector<int> items;
  for (size_t off = 0; off + 256 <= bytes.size(); off += 256)
    items.push_back(bytes[off + 38] | bytes[off + 39] << 8);
  return items;
}

struct CompactionTest : ::testing::Test {
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  // Members are initialised in the order they are declared, so prompt and tmp must stay above dir,
  // which is built from both.
  SharedDir dir{DefaultEnv(), prompt, tmp.path()};
  std::string path = tmp / "005/rcvlst.yra";
  void SetUp() override { test::MakeDirs(tmp / "005"); }
};

}  // namespace

TEST_F(CompactionTest, DropsChosenRecordsKeepsOthersByteForByte) {
  Bytes file = List({1, 2, 3, 4});
  file.U8(3 * 256 + 200, 0x5A);  // a feature byte of a kept record
  test::WriteFileBytes(path, file.data());
  std::vector<ListRecord> dropped;
  ASSERT_TRUE(CompactList(
                  dir, path, [](int i, const ListRecord& r) { return i == 1 || r.itemNumber == 3; }, &dropped)
                  .ok());
  EXPECT_EQ(Items(path), (std::vector<int>{1, 4}));
  auto bytes = test::ReadFileBytes(path);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 256, bytes.end()),
            std::vector<uint8_t>(file.data().begin() + 3 * 256, file.data().end()));
  ASSERT_EQ(dropped.size(), 2u);
  EXPECT_EQ(dropped[0].itemNumber, 2);
  EXPECT_EQ(dropped[1].itemNumber, 3);
}

// Kept runs of every shape move down over the dropped records intact.
TEST_F(CompactionTest, KeptRunsOfEveryShapeStayIntact) {
  struct Case {
    std::vector<int> drop;
    std::vector<int> kept;
  } cases[] = {
      {{1}, {2, 3, 4, 5, 6}}, {{6}, {1, 2, 3, 4, 5}}, {{1, 3, 4}, {2, 5, 6}},
      {{2, 5}, {1, 3, 4, 6}}, {{1, 2, 4, 5, 6}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.drop));
    Bytes file = List({1, 2, 3, 4, 5, 6});
    for (int i = 0; i < 6; ++i) file.U8(size_t(i) * 256 + 255, uint8_t(0xA0 + i));  // a feature byte each
    test::WriteFileBytes(path, file.data());
    ASSERT_TRUE(CompactList(dir, path, [&](int, const ListRecord& r) {
                  return std::find(c.drop.begin(), c.drop.end(), r.itemNumber) != c.drop.end();
                }).ok());
    std::vector<uint8_t> want;
    for (int item : c.kept) {
      // Item n was written at (n - 1) * 256, so item 3 is expected as bytes 512 to 767 of the
      // original file.
      auto begin = file.data().begin() + (item - 1) * 256;
      want.insert(want.end(), begin, begin + 256);
    }
    EXPECT_EQ(test::ReadFileBytes(path), want);
  }
}

TEST_F(CompactionTest, DroppingTheOnlyRecordLeavesAnEmptyFile) {
  test::WriteFileBytes(path, List({7}).data());
  ASSERT_TRUE(CompactList(dir, path, [](int, const ListRecord&) { return true; }).ok());
  ASSERT_TRUE(test::PathExists(path));
  EXPECT_TRUE(test::ReadFileBytes(path).empty());
}

TEST_F(CompactionTest, PartialTailIsDroppedAndNoTemporaryFileRemains) {
  Bytes file = List({1, 2});
  file.Append(Bytes(100).U8(0, 9));
  test::WriteFileBytes(path, file.data());
  // Nothing is chosen here, so going from 612 to 512 bytes is the work of the tail rule alone.
  ASSERT_TRUE(CompactList(dir, path, [](int, const ListRecord&) { return false; }).ok());
  EXPECT_EQ(test::ReadFileBytes(path).size(), 512u);
  std::vector<std::string> names;
  int err;
  ASSERT_EQ(DefaultEnv().ListDir(tmp / "005", names, err), 0);
  EXPECT_EQ(names, std::vector<std::string>{"rcvlst.yra"});
}

TEST_F(CompactionTest, MissingListFailsQuietly) {
  Status s = CompactList(dir, path, [](int, const ListRecord&) { return true; });
  EXPECT_EQ(s.dos, kDosFileNotFound);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(CompactionTest, FailedRenameKeepsTheOldListAndReportsNothingDropped) {
  test::FaultEnv env;
  env.renameFault = [](const std::string&) { return EIO; };
  SharedDir faulty(env, prompt, tmp.path());
  test::WriteFileBytes(path, List({1, 2}).data());
  std::vector<ListRecord> dropped;
  EXPECT_FALSE(CompactList(
                   faulty, path, [](int, const ListRecord&) { return true; }, &dropped)
                   .ok());
  EXPECT_EQ(Items(path), (std::vector<int>{1, 2}));
  // The predicate chose both records, yet a caller acting on the dropped ones must see none while
  // the file still holds them.
  EXPECT_TRUE(dropped.empty());
}

// Another copy appends while the list is being compacted: its record must
// land in the new file.
TEST_F(CompactionTest, AppendWaitingOnTheLockLandsInTheNewFile) {
  test::WriteFileBytes(path, List({1, 2, 3}).data());
  test::FaultEnv otherEnv;
  std::atomic<int> lockTries{0};
  std::atomic<bool> compacted{false};
  // Its first try meets our lock; its next one waits until the compaction
  // is over, so it takes the lock of the list that was replaced.
  otherEnv.lockFault = [&](const std::string&) {
    // A return of 0 injects no fault and lets the real lock call go ahead. From the second try on,
    // the thread sleeps until compacted is true.
    if (++lockTries >= 2) compacted.wait(false);
    return 0;
  };
  test::RecordingPrompt otherPrompt;
  SharedDir other(otherEnv, otherPrompt, tmp.path(), SharedOptions{20000});
  std::thread appender;
  Status appended;
  const Status compaction = CompactList(dir, path, [&](int i, const ListRecord&) {
    if (i == 0) {
      appender = std::thread([&] { appended = other.AppendRecord(path, Rec(9).data()); });
      while (lockTries < 2) std::this_thread::yield();  // its first try met our lock
    }
    return i == 1;
  });
  // This must come before the join: the appender may be asleep on this flag, and joining it first
  // would wait for ever.
  compacted = true;
  compacted.notify_all();
  // The thread exists only if the predicate saw record 0. It is joined ahead of the assertions, as
  // an early return with a joinable std::thread would end the program.
  if (appender.joinable()) appender.join();
  ASSERT_TRUE(compaction.ok());
  ASSERT_TRUE(appended.ok()) << appended.dos << " " << appended.sysErrno << " " << appended.path;
  EXPECT_EQ(Items(path), (std::vector<int>{1, 3, 9}));
}
