// Several copies of one user storing memos at once: every memo keeps its
// own number, its record and its text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "TempDir.h"

namespace yoriai::test {
namespace {

// Runs six background shell loops that each add eight memos for user 1 through the command line,
// then reads the mailbox files directly to check the outcome. The office and its one user are made
// first, because the loops need both.
TEST(MemoConcurrency, MemosStoredAtOnceAreAllKept) {
  TempDir tmp;
  const std::string office = tmp / "office";
  const std::string cli =
      "XDG_CONFIG_HOME='" + tmp.path() + "' '" + YORIAI_CLI_PATH + "' --netdir '" + office + "'";
  ASSERT_EQ(
      std::system((cli + " init '" + office + "' >/dev/null && " + cli + " user add a >/dev/null").c_str()),
      0);
  WriteFileText(tmp / "text", "text\n");

  constexpr int kCopies = 6, kEach = 8;
  std::string script;
  for (int c = 0; c < kCopies; ++c) {
    script += "(for i in $(seq " + std::to_string(kEach) + "); do " + cli + " --user 1 memo add --title c" +
              std::to_string(c) + "-$i --text-file '" + tmp / "text" + "' || exit 1; done) & ";
  }
  script += "wait";
  ASSERT_EQ(std::system(script.c_str()), 0);

  auto list = ReadFileBytes(office + "/001/memolst.yra");
  // 6 * 8 = 48 records of 256 bytes, 12288 in all; a lost append would leave the list short.
  ASSERT_EQ(list.size(), size_t(kCopies * kEach) * 256);
  std::set<int> numbers;
  // The number is stored low byte first. The set folds duplicates, so 48 entries mean none was
  // given twice.
  for (size_t at = 0; at < list.size(); at += 256) numbers.insert(list[at + 38] | list[at + 39] << 8);
  EXPECT_EQ(numbers.size(), size_t(kCopies * kEach));
  for (int n : numbers) {
    char name[16];
    std::snprintf(name, sizeof name, "/mem%04d.txt", n);
    EXPECT_EQ(ReadFileBytes(office + "/001" + name).size(), 6u) << n;  // "text" CR LF
  }
}

}  // namespace
}  // namespace yoriai::test
