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

}  // namespace
}  // namespace yoriai::test
