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

// Runs batches of simultaneous registrations against a temporary office and compares two views of
// the result: the numbers the copies printed and those stored in the registry file. Each test runs
// init first, since the constructor only builds the paths and the command prefix. The second test
// deletes the number table between two batches, so that numbering has to go on without it.
struct Office {
  // Stays the first member, because office and cli are initialised from it in declaration order.
  TempDir tmp;
  const std::string office = tmp / "office";
  const std::string cli = std::string("XDG_CONFIG_HOME='") + tmp.path() + "' '" + YORIAI_CLI_PATH + "'";

  // `copies` registrations from as many processes started together; the
  // numbers they printed.
  std::set<std::string> AddAtOnce(int copies, const std::string& prefix) {
    std::string script;
    for (int i = 0; i < copies; ++i) {
      // All copies append to one file, so no copy's output truncates another's.
      script += cli + " --netdir '" + office + "' user add " + prefix + std::to_string(i) + " >>'" +
                tmp.path() + "/numbers' & ";
    }
    script += "wait";
    EXPECT_EQ(std::system(script.c_str()), 0);
    const std::string text = ReadText(tmp / "numbers");
    // Without this a second batch would also count the first one's numbers, 22 instead of 16 in
    // the test below.
    std::remove((tmp / "numbers").c_str());
    std::set<std::string> numbers;
    for (size_t pos = 0; pos < text.size();) {
      size_t nl = text.find('\n', pos);
      numbers.insert(text.substr(pos, nl - pos));
      pos = nl + 1;
    }
    return numbers;
  }
  // A multiset, so that a number registered twice shows up as a difference between its size and
  // that of a set made from it.
  std::multiset<int> RegistryNumbers() const {
    auto registry = ReadFileBytes(office + "/regist.yra");
    std::multiset<int> numbers;
    for (size_t at = 0; at + kUserRecordSize <= registry.size(); at += kUserRecordSize) {
      // Low byte first: 22 is stored as 22, 0.
      numbers.insert(registry[at + 26] | registry[at + 27] << 8);
    }
    return numbers;
  }
};

TEST(CliRegistration, ConcurrentUserAddsGetDistinctNumbers) {
  Office o;
  const std::string& office = o.office;
  ASSERT_EQ(std::system((o.cli + " init '" + office + "' >/dev/null").c_str()), 0);

  // 24 registrations from 24 processes started together.
  constexpr int kCopies = 24;
  std::set<std::string> numbers = o.AddAtOnce(kCopies, "user");
  EXPECT_EQ(numbers.size(), size_t(kCopies));
  // Text order matches numeric order here because the numbers are zero-padded to three digits.
  EXPECT_EQ(*numbers.begin(), "001");
  EXPECT_EQ(*numbers.rbegin(), "024");

  std::multiset<int> recorded = o.RegistryNumbers();
  EXPECT_EQ(recorded.size(), size_t(kCopies));
  EXPECT_EQ(std::set<int>(recorded.begin(), recorded.end()).size(), size_t(kCopies));
  auto table = ReadFileBytes(office + "/count.yra");
  ASSERT_EQ(table.size(), 1000u);
  // The byte at index n is 1 once number n is given out; byte 25 must still be 0.
  for (int n = 1; n <= kCopies; ++n) EXPECT_EQ(table[n], 1) << n;
  EXPECT_EQ(table[kCopies + 1], 0);
}

TEST(CliRegistration, LostNumberTableGivesNoRegisteredNumberAgain) {
  Office o;
  ASSERT_EQ(std::system((o.cli + " init '" + o.office + "' >/dev/null").c_str()), 0);
  EXPECT_EQ(o.AddAtOnce(6, "old").size(), 6u);
  ASSERT_EQ(std::remove((o.office + "/count.yra").c_str()), 0);

  // Every copy finds the table missing or rebuilt by another one.
  EXPECT_EQ(o.AddAtOnce(16, "new").size(), 16u);
  std::multiset<int> numbers = o.RegistryNumbers();
  EXPECT_EQ(numbers.size(), 22u);
  EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), 22u);  // nobody twice
  // The second batch goes on from 7 to 22 instead of starting at 1 again.
  EXPECT_EQ(*numbers.rbegin(), 22);
}

}  // namespace
}  // namespace yoriai::test
