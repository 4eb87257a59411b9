// Several users posting to and reading one board at once: no post, serial
// or read-log record is lost.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "TempDir.h"

namespace yoriai::test {
namespace {

constexpr int kUsers = 4;
constexpr int kPosts = 6;

TEST(BbsConcurrency, PostersAndReadersAtOnceLoseNothing) {
  TempDir tmp;
  const std::string office = tmp / "office";
  const std::string cli = "XDG_CONFIG_HOME='" + tmp.path() + "' '" + YORIAI_CLI_PATH + "' ";
  const std::string in = cli + "--netdir '" + office + "' ";
  ASSERT_EQ(std::system((cli + "init '" + office + "' >/dev/null").c_str()), 0);
  for (int i = 1; i <= kUsers; ++i) {
    ASSERT_EQ(std::system((in + "user add u" + std::to_string(i) + " >/dev/null").c_str()), 0);
  }
  ASSERT_EQ(std::system((in + "--user 1 bbs post --title first >/dev/null").c_str()), 0);

  // Every user posts and, between posts, opens the first post; user 1
  // posts from two processes.
  std::string script;
  auto user = [&](int u, const std::string& tag) {
    const std::string as = in + "--user " + std::to_string(u) + " ";
    script += "(for i in $(seq " + std::to_string(kPosts) + "); do " + as + "bbs post --title " + tag +
              "-$i >/dev/null 2>>'" + tmp.path() + "/errors'; n=$(" + as + "bbs list | wc -l); " + as +
              "bbs show $((n - 1)) >/dev/null 2>>'" + tmp.path() + "/errors'; done) & ";
  };
  for (int u = 1; u <= kUsers; ++u) user(u, "u" + std::to_string(u));
  user(1, "v1");
  script += "wait";
  ASSERT_EQ(std::system(script.c_str()), 0);
  // A line taken from the list may name a newer post by the time it is
  // shown, while others post; so each opens the first post once more now,
  // alone. A reader counts once however often he reads.
  for (int u = 1; u <= kUsers; ++u) {
    const std::string as = in + "--user " + std::to_string(u) + " ";
    ASSERT_EQ(
        std::system(("n=$(" + as + "bbs list | wc -l); " + as + "bbs show $((n - 1)) >/dev/null").c_str()),
        0);
  }
  const std::string errors = ReadText(tmp / "errors");
  EXPECT_TRUE(errors.empty()) << errors;

  const auto list = ReadFileBytes(office + "/bbs/bbslst.yra");
  ASSERT_EQ(list.size(), size_t(256 * (1 + (kUsers + 1) * kPosts)));
  std::set<int> serials;
  for (size_t at = 0; at < list.size(); at += 256) {
    EXPECT_TRUE(serials.insert(list[at + 38] | list[at + 39] << 8).second);
  }
  // The first post's read log: its poster once, then each other reader once.
  const auto log = ReadFileBytes(office + "/bbs/bbs0001.chk");
  std::map<int, int> readers;
  for (size_t at = 0; at + 32 <= log.size(); at += 32) ++readers[log[at] | log[at + 1] << 8];
  EXPECT_EQ(log.size() % 32, 0u);
  for (int u = 1; u <= kUsers; ++u) EXPECT_GE(readers[u], 1) << u;
  for (int u = 2; u <= kUsers; ++u) EXPECT_EQ(readers[u], 1) << u;
}

}  // namespace
}  // namespace yoriai::test
