// Many copies registering at once through yoriai-cli: every copy gets its
// own number and every registration lands in the registry.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "TempDir.h"
#include "users/UserRecord.h"

namespace yoriai::test {
namespace {

TEST(CliRegistration, ConcurrentUserAddsGetDistinctNumbers) {
  TempDir tmp;
  const std::string office = tmp / "office";
  const std::string cli = std::string("XDG_CONFIG_HOME='") + tmp.path() + "' '" + YORIAI_CLI_PATH + "'";
  ASSERT_EQ(std::system((cli + " init '" + office + "' >/dev/null").c_str()), 0);

  // 24 registrations from 24 processes started together.
  constexpr int kCopies = 24;
  std::string script;
  for (int i = 0; i < kCopies; ++i) {
    script += cli + " --netdir '" + office + "' user add user" + std::to_string(i) + " >>'" + tmp.path() +
              "/numbers' & ";
  }
  script += "wait";
  ASSERT_EQ(std::system(script.c_str()), 0);

  auto printed = ReadFileBytes(tmp / "numbers");
  std::set<std::string> numbers;
  std::string text(printed.begin(), printed.end());
  for (size_t pos = 0; pos < text.size();) {
    size_t nl = text.find('\n', pos);
    numbers.insert(text.substr(pos, nl - pos));
    pos = nl + 1;
  }
  EXPECT_EQ(numbers.size(), size_t(kCopies));
  EXPECT_EQ(*numbers.begin(), "001");
  EXPECT_EQ(*numbers.rbegin(), "024");

  auto registry = ReadFileBytes(office + "/regist.yra");
  ASSERT_EQ(registry.size(), kCopies * kUserRecordSize);
  std::set<int> recorded;
  for (int i = 0; i < kCopies; ++i) recorded.insert(registry[i * kUserRecordSize + 26]);
  EXPECT_EQ(recorded.size(), size_t(kCopies));
  auto table = ReadFileBytes(office + "/count.yra");
  ASSERT_EQ(table.size(), 1000u);
  for (int n = 1; n <= kCopies; ++n) EXPECT_EQ(table[n], 1) << n;
  EXPECT_EQ(table[kCopies + 1], 0);
}

}  // namespace
}  // namespace yoriai::test
