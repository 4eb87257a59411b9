/*
 * Checks the two files behind user numbers: regist.yra holds the user records, and count.yra holds
 * one byte per number, where 1 means taken. Drawing a number consults both, so a lost table cannot
 * give out a number that a record still holds. The tests write either file as raw bytes, call the
 * registry functions and compare results or whole files; the last one draws from several processes
 * at once.
 */
#include "users/UserRegistry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "Bytes.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "UserRecordBytes.h"

using namespace yoriai;
using test::Sjis;
using test::UserRecordBytes;

namespace {

// The number drawn, 0 when none was (and then its Status fails).
int Drawn(const SharedDir& d) {
  // Starts at -1 so that a failed draw must itself write 0; a number left untouched would break
  // the check below.
  int number = -1;
  const Status s = AllocateUserNumber(d, number);
  EXPECT_EQ(s.ok(), number != 0);
  return number;
}

// Members are built in declaration order, and dir takes prompt and the path of tmp, so it has to
// stay last.
class UserRegistryTest : public ::testing::Test {
 protected:
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir dir{DefaultEnv(), prompt, tmp.path()};
};

// The index is the user number itself, so byte 0 belongs to no user. Each number in taken must be
// below size, since nothing checks it here.
std::vector<uint8_t> TableWith(std::initializer_list<int> taken, size_t size = kNumberTableSize) {
  std::vector<uint8_t> t(size, 0);
  for (int n : taken) t[size_t(n)] = 1;
  return t;
}

}  // namespace

TEST_F(UserRegistryTest, ReadersIgnoreAPartialLastRecordAndLaterRecordsWin) {
  test::Bytes reg = UserRecordBytes(Sjis("旧姓"), "004", 4, "hana");
  reg.Append(UserRecordBytes(Sjis("新姓"), "004", 4, "hana"));
  reg.Append(UserRecordBytes(Sjis("名簿"), "005", 5));
  reg.Append(test::Bytes(30).Text(0, "torn"));  // a writer died mid-record
  test::WriteFileBytes(tmp / "regist.yra", reg.data());

  std::vector<UserRecord> records;
  ASSERT_TRUE(ReadUserRegistry(dir, records).ok());
  // Both records of number 4 are counted: reading keeps superseded records, and it is the lookups
  // that prefer the later one.
  EXPECT_EQ(records.size(), 3u);
  EXPECT_EQ(FindUserByNumber(dir, 4), Sjis("新姓"));
  EXPECT_EQ(FindUserByNumber(dir, 6), "");
  std::optional<UserRecord> byLogin;
  ASSERT_TRUE(FindUserByLogin(dir, "hana", byLogin));
  ASSERT_TRUE(byLogin.has_value());
  EXPECT_EQ(byLogin->name, Sjis("新姓"));
  // Login names are matched by case. The result tells that the registry could be read, not that
  // someone was found, and the hit left from the call before must be cleared.
  EXPECT_TRUE(FindUserByLogin(dir, "Hana", byLogin));
  EXPECT_FALSE(byLogin.has_value());
  // Users registered from the name list have an empty login name.
  std::optional<UserRecord> empty;
  ASSERT_TRUE(FindUserByLogin(dir, "", empty));
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->number, 5);
}

TEST_F(UserRegistryTest, MissingRegistry) {
  std::vector<UserRecord> records;
  EXPECT_EQ(ReadUserRegistry(dir, records).dos, kDosFileNotFound);
  EXPECT_EQ(FindUserByNumber(dir, 1), "");
  std::optional<UserRecord> found;
  EXPECT_EQ(FindUserByLogin(dir, "", found).dos, kDosFileNotFound);
  EXPECT_FALSE(found.has_value());
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(UserRegistryTest, AppendCutsATornTailAndWritesTheRecord) {
  // The 10 stray bytes must be gone before the new record is written, or it would start off the
  // record boundary.
  test::WriteFileBytes(tmp / "regist.yra", UserRecordBytes("a", "001", 1).Append(test::Bytes(10)).data());
  ASSERT_TRUE(AppendUserRecord(dir, MakeUserRecord(Sjis("鈴木"), 2, "suzuki")).ok());
  test::Bytes expected = UserRecordBytes("a", "001", 1);
  expected.Append(UserRecordBytes(Sjis("鈴木"), "002", 2, "suzuki"));
  EXPECT_EQ(test::ReadFileBytes(tmp / "regist.yra"), expected.data());
}

TEST_F(UserRegistryTest, AllocateTakesTheLowestFreeNumber) {
  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> table;  // nullopt: no file
    int number;
  };
  std::vector<uint8_t> longTable = TableWith({1}, 1200);
  // A nonzero byte beyond the normal table size, to show that drawing a number neither cuts nor
  // clears what lies there.
  longTable[1100] = 7;
  std::vector<uint8_t> oddBytes = TableWith({1});
  oddBytes[2] = 2;  // only 1 means taken
  const Case cases[] = {
      {"missing table", std::nullopt, 1},
      {"empty table", std::vector<uint8_t>{}, 1},
      {"1 to 4 taken", TableWith({1, 2, 3, 4}), 5},
      {"released hole reused first", TableWith({1, 2, 4, 5, 6}), 3},
      {"short table", std::vector<uint8_t>{0, 1, 1}, 3},
      {"long table keeps its tail", longTable, 2},
      {"byte other than 1 is free", oddBytes, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir t;
    SharedDir d(DefaultEnv(), prompt, t.path());
    if (c.table) test::WriteFileBytes(t / "count.yra", *c.table);
    EXPECT_EQ(Drawn(d), c.number);
    std::vector<uint8_t> expected = c.table.value_or(std::vector<uint8_t>{});
    // A short table grows to full size and a long one keeps its length. For the bytes 0, 1, 1 the
    // draw gives 3, and the file becomes a full table with 1, 2 and 3 marked.
    expected.resize(std::max(expected.size(), kNumberTableSize), 0);
    expected[size_t(c.number)] = 1;
    EXPECT_EQ(test::ReadFileBytes(t / "count.yra"), expected);
  }
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(UserRegistryTest, NumbersTheRegistryHoldsAreNeverGivenAgain) {
  test::Bytes registry;
  for (int n : {1, 2, 5}) registry.Append(UserRecordBytes("u", UserNumberText(n), uint16_t(n)));
  registry.Append(UserRecordBytes("bad", "000", 0));  // no number: nothing to mark
  test::WriteFileBytes(tmp / "regist.yra", registry.data());
  const std::optional<std::vector<uint8_t>> tables[] = {std::nullopt, TableWith({}), TableWith({1}, 3)};
  for (const auto& table : tables) {
    SCOPED_TRACE(table ? table->size() : 0);
    if (table) {
      test::WriteFileBytes(tmp / "count.yra", *table);
    } else {
      // All rounds share one directory, so the table written by the round before has to be
      // removed.
      std::remove((tmp / "count.yra").c_str());
    }
    EXPECT_EQ(Drawn(dir), 3);  // the lost or damaged table is rebuilt
    // 1, 2 and 5 come from the registry and 3 from the draw, so the next draws give 4 and then
    // skip 5 to reach 6.
    EXPECT_EQ(test::ReadFileBytes(tmp / "count.yra"), TableWith({1, 2, 3, 5}));
    EXPECT_EQ(Drawn(dir), 4);
    EXPECT_EQ(Drawn(dir), 6);
  }
}

TEST_F(UserRegistryTest, RegistryThatCannotBeReadGivesNoNumber) {
  // Unlike a missing registry, which still lets numbers be drawn, one that exists but cannot be
  // read stops the draw and leaves the table as it was.
  test::MakeDirs(tmp / "regist.yra");  // exists, but is no file
  test::WriteFileBytes(tmp / "count.yra", TableWith({1}));
  EXPECT_EQ(Drawn(dir), 0);
  EXPECT_EQ(test::ReadFileBytes(tmp / "count.yra"), TableWith({1}));
}

TEST_F(UserRegistryTest, FullTableIsRefusedWithAMessage) {
  std::vector<uint8_t> full(kNumberTableSize, 1);
  // Byte 0 is left free on purpose: the search must not offer 0 as a number.
  full[0] = 0;
  test::WriteFileBytes(tmp / "count.yra", full);
  EXPECT_EQ(Drawn(dir), 0);
  EXPECT_EQ(prompt.messages, std::vector<std::string>{"利用者番号がすべて使われています。"});
  EXPECT_EQ(test::ReadFileBytes(tmp / "count.yra"), full);
}

TEST_F(UserRegistryTest, ReleasedNumberIsTakenAgain) {
  EXPECT_EQ(Drawn(dir), 1);
  EXPECT_EQ(Drawn(dir), 2);
  EXPECT_EQ(Drawn(dir), 3);
  ASSERT_TRUE(ReleaseUserNumber(dir, 2).ok());
  EXPECT_EQ(test::ReadFileBytes(tmp / "count.yra"), TableWith({1, 3}));
  EXPECT_EQ(Drawn(dir), 2);
  // 0 and 1000 lie just outside the valid numbers, 1 to 999.
  EXPECT_FALSE(ReleaseUserNumber(dir, 0).ok());
  EXPECT_FALSE(ReleaseUserNumber(dir, 1000).ok());
}

TEST_F(UserRegistryTest, ConcurrentFirstAllocationsAreDistinct) {
  constexpr int kCopies = 8;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kCopies; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      SilentPrompt quiet;
      SharedDir d(DefaultEnv(), quiet, tmp.path(), SharedOptions{20000});
      int n = 0;
      (void)AllocateUserNumber(d, n);
      // _exit skips the destructors and exit handlers copied from the parent, so a child does not
      // run the fixture's cleanup. A failed draw sends 0, which the comparison below would show.
      _exit(write(fds[1], &n, sizeof n) == sizeof n ? 0 : 1);
    }
    children.push_back(pid);
  }
  // The parent must close its own write end, or the read loop below would never see the end of the
  // pipe.
  close(fds[1]);
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<int> numbers;
  int n;
  while (read(fds[0], &n, sizeof n) == sizeof n) numbers.insert(n);
  close(fds[0]);
  std::set<int> expected;
  for (int i = 1; i <= kCopies; ++i) expected.insert(i);
  // A number drawn twice would collapse in the set and leave it smaller than expected.
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(test::ReadFileBytes(tmp / "count.yra"), TableWith({1, 2, 3, 4, 5, 6, 7, 8}));
}
