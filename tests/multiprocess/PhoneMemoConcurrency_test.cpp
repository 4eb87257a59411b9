// Several copies noting calls and sending mail to one person at once: every
// memo arrives once, with its own message, number and serial.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "TempDir.h"

namespace yoriai::test {
namespace {

// Three background loops use the command line to send user 4 phone memos and ordinary mails in
// turn, so both kinds compete for one received list and one run of item numbers. The test then
// parses that list and the memos' body files byte by byte. Caller, number and message of a memo
// carry the same tag, such as t2-5, so parts mixed between two memos would show as a mismatch.
constexpr int kTakers = 3;  // users 1 to 3, memos and mail to user 4
constexpr int kEach = 6;

TEST(PhoneMemoConcurrency, TakersAtOnceLoseNoMemo) {
  TempDir tmp;
  const std::string office = tmp / "office";
  const std::string cli = "XDG_CONFIG_HOME='" + tmp.path() + "' '" + YORIAI_CLI_PATH + "' ";
  const std::string in = cli + "--netdir '" + office + "' ";
  ASSERT_EQ(std::system((cli + "init '" + office + "' >/dev/null").c_str()), 0);
  for (int i = 1; i <= kTakers + 1; ++i) {
    ASSERT_EQ(std::system((in + "user add u" + std::to_string(i) + " >/dev/null").c_str()), 0);
  }
  const std::string errors = " 2>>'" + tmp.path() + "/errors'";
  std::string script;
  for (int u = 1; u <= kTakers; ++u) {
    const std::string tag = "t" + std::to_string(u);
    script += "(for i in $(seq " + std::to_string(kEach) + "); do echo \"" + tag + "-$i\" | " + in +
              "--user " + std::to_string(u) + " phone send --to 4 --caller " + tag + "-$i --number " + tag +
              "-$i --choice 2 --message-file -" + errors + "; " + in + "--user " + std::to_string(u) +
              " mail send --to 4 --title m" + errors + "; done) & ";
  }
  ASSERT_EQ(std::system((script + "wait").c_str()), 0);
  const std::string err = ReadText(tmp / "errors");
  EXPECT_TRUE(err.empty()) << err;

  const auto list = ReadFileBytes(office + "/004/rcvlst.yra");
  // Two entries per pass: 2 * 3 * 6 = 36 records, 9216 bytes.
  ASSERT_EQ(list.size(), size_t(256 * 2 * kTakers * kEach));
  std::set<int> items;
  std::set<std::string> callers;
  for (size_t at = 0; at < list.size(); at += 256) {
    const int item = list[at + 38] | list[at + 39] << 8;
    EXPECT_TRUE(items.insert(item).second) << item;
    // Mail records are skipped only after their item number was checked, since both kinds draw on
    // the same numbers.
    if (list[at + 1] != 1) continue;
    std::string caller;
    // Each byte is stored one higher and a zero ends the text, so a stored 'u' reads as 't'.
    for (size_t i = at + 76; list[i] != 0; ++i) caller += char(list[i] - 1);
    callers.insert(caller);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&list[at + 128])), caller);
    char name[32];
    std::snprintf(name, sizeof name, "/004/rcv%04d.txt", item);
    std::string body;
    for (uint8_t b : ReadFileBytes(office + name)) body += char(b - 1);
    EXPECT_EQ(body, caller + "\r\n") << name;
  }
  EXPECT_EQ(callers.size(), size_t(kTakers * kEach));
}

}  // namespace
}  // namespace yoriai::test
