// Many copies adding schedules at once through yoriai-cli: every schedule
// lands in the list with a serial of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "TempDir.h"

namespace yoriai::test {
namespace {

TEST(CliSchedules, ConcurrentAddsKeepEveryScheduleWithItsOwnSerial) {
  TempDir tmp;
  const std::string office = tmp / "office";
  const std::string cli = std::string("XDG_CONFIG_HOME='") + tmp.path() + "' '" + YORIAI_CLI_PATH + "'";
  ASSERT_EQ(std::system((cli + " init '" + office + "' >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((cli + " --netdir '" + office + "' user add 山田 >/dev/null").c_str()), 0);

  constexpr int kCopies = 20;
  std::string script;
  for (int i = 0; i < kCopies; ++i) {
    script += cli + " --netdir '" + office + "' --user 1 schedule add --title s" + std::to_string(i) +
              " --start '2026-03-30 09:00' --end '2026-03-30 10:00' & ";
  }
  script += "wait";
  ASSERT_EQ(std::system(script.c_str()), 0);

  auto list = ReadFileBytes(office + "/001/sch/schlst.yra");
  ASSERT_EQ(list.size(), kCopies * 256u);
  std::set<int> serials;
  std::set<std::string> titles;
  for (int i = 0; i < kCopies; ++i) {
    const uint8_t* rec = &list[size_t(i) * 256];
    serials.insert(rec[38] | rec[39] << 8);
    std::string title(reinterpret_cast<const char*>(rec + 76));
    for (char& c : title) c = char(uint8_t(c) - 1);  // stored scrambled
    titles.insert(title);
  }
  EXPECT_EQ(serials.size(), size_t(kCopies));
  EXPECT_EQ(*serials.rbegin(), kCopies);
  EXPECT_EQ(titles.size(), size_t(kCopies));
}

// Changes and deletions while other copies add: every added schedule
// survives the rewrites of the list.
TEST(CliSchedules, ChangesAndDeletionsLoseNothingAddedMeanwhile) {
  TempDir tmp;
  const std::string office = tmp / "office";
  const std::string cli = std::string("XDG_CONFIG_HOME='") + tmp.path() + "' '" + YORIAI_CLI_PATH + "'";
  const std::string as1 = cli + " --netdir '" + office + "' --user 1 schedule ";
  ASSERT_EQ(std::system((cli + " init '" + office + "' >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((cli + " --netdir '" + office + "' user add 山田 >/dev/null").c_str()), 0);
  constexpr int kOld = 10, kAdded = 10;
  for (int i = 0; i < kOld; ++i) {
    const std::string add = as1 + "add --title old" + std::to_string(i) +
                            " --start '2026-03-30 09:00' --end '2026-03-30 10:00' --plain";
    ASSERT_EQ(std::system(add.c_str()), 0);
  }

  // Five titles changed (each time the bottom line of the list as it was
  // just listed, which the copies adding meanwhile may move) while ten
  // copies add.
  std::string script;
  for (int i = 0; i < kAdded; ++i) {
    script += as1 + "add --title new" + std::to_string(i) +
              " --start '2026-03-31 09:00' --end '2026-03-31 10:00' --plain & ";
  }
  script += "( for i in 1 2 3 4 5; do n=$(" + as1 + "list | grep -c .); " + as1 +
            "update $((n - 1)) --title changed$i >/dev/null || exit 1; done ) & ";
  script += "wait";
  ASSERT_EQ(std::system(script.c_str()), 0);

  // Every schedule is there once (a change keeps its start day: 30 March
  // the old ones, 31 March the added), each with its own serial.
  auto list = ReadFileBytes(office + "/001/sch/schlst.yra");
  ASSERT_EQ(list.size(), (kOld + kAdded) * 256u);
  std::set<int> serials;
  std::set<std::string> titles;
  int old = 0, added = 0;
  for (size_t off = 0; off < list.size(); off += 256) {
    serials.insert(list[off + 36] | list[off + 37] << 8);
    titles.insert(reinterpret_cast<const char*>(&list[off + 76]));
    (list[off + 158] == 30 ? old : added) += 1;
  }
  EXPECT_EQ(old, kOld);
  EXPECT_EQ(added, kAdded);
  EXPECT_EQ(serials.size(), size_t(kOld + kAdded));
  EXPECT_TRUE(titles.count("changed5"));
}

}  // namespace
}  // namespace yoriai::test
