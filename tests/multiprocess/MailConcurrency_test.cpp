// Several copies sending to one recipient at once while he deletes: no
// mail is lost, no serial is handed out twice, every body belongs to its
// record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "TempDir.h"

namespace yoriai::test {
namespace {

constexpr int kSenders = 4;  // users 1 to 4; user 1 sends from two processes
constexpr int kMails = 8;
constexpr int kRecipient = 5;

struct Record {
  int status, senderSerial, item;
  std::string title;
};

std::vector<Record> ReadList(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  std::vector<Record> out;
  for (size_t at = 0; at + 256 <= bytes.size(); at += 256) {
    std::string title;
    for (size_t i = at + 76; bytes[i] != 0; ++i) title += char(bytes[i] - 1);
    out.push_back(
        {bytes[at], bytes[at + 36] | bytes[at + 37] << 8, bytes[at + 38] | bytes[at + 39] << 8, title});
  }
  return out;
}

std::string Unscrambled(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  std::string text;
  for (uint8_t b : bytes) text += char(b - 1);
  return text;
}

TEST(MailConcurrency, SendersAtOnceAndADeletingRecipientLoseNothing) {
  TempDir tmp;
  const std::string office = tmp / "office";
  const std::string cli = "XDG_CONFIG_HOME='" + tmp.path() + "' '" + YORIAI_CLI_PATH + "' ";
  const std::string in = cli + "--netdir '" + office + "' ";
  ASSERT_EQ(std::system((cli + "init '" + office + "' >/dev/null").c_str()), 0);
  for (int i = 1; i <= kRecipient; ++i) {
    ASSERT_EQ(std::system((in + "user add u" + std::to_string(i) + " >/dev/null").c_str()), 0);
  }

  std::string script;
  auto sender = [&](int user, const std::string& tag) {
    script += "(for i in $(seq " + std::to_string(kMails) + "); do echo \"" + tag + "-$i\" | " + in +
              "--user " + std::to_string(user) + " mail send --to " + std::to_string(kRecipient) +
              " --title " + tag + "-$i --body-file - 2>>'" + tmp.path() + "/errors'; done) & ";
  };
  for (int u = 1; u <= kSenders; ++u) sender(u, "s" + std::to_string(u));
  sender(1, "t1");
  script += "(for i in $(seq 6); do " + in + "--user " + std::to_string(kRecipient) +
            " mail delete 0 >/dev/null 2>&1; done) & wait";
  ASSERT_EQ(std::system(script.c_str()), 0);
  const std::string errors = ReadText(tmp / "errors");
  EXPECT_TRUE(errors.empty()) << errors;

  // Every received copy is distinct and its body is its own.
  const std::vector<Record> received = ReadList(office + "/005/rcvlst.yra");
  std::set<int> items;
  std::set<std::string> titles;
  for (const Record& r : received) {
    EXPECT_TRUE(items.insert(r.item).second) << r.item;
    titles.insert(r.title);
    char name[32];
    std::snprintf(name, sizeof name, "/005/rcv%04d.txt", r.item);
    EXPECT_EQ(Unscrambled(office + name), r.title + "\r\n") << name;
  }
  // No body is left without its record.
  for (const auto& entry : std::filesystem::directory_iterator(office + "/005")) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, 3, "rcv") == 0 && name.size() == 11 && name.compare(7, 4, ".txt") == 0) {
      EXPECT_EQ(items.count(std::stoi(name.substr(3, 4))), 1u) << name;
    }
  }
  // Every sent copy is distinct; those the recipient did not delete are
  // with him, the others are marked "deleted".
  int deleted = 0, total = 0;
  for (int u = 1; u <= kSenders; ++u) {
    char list[32];
    std::snprintf(list, sizeof list, "/%03d/sndlst.yra", u);
    std::set<int> serials;
    for (const Record& s : ReadList(office + list)) {
      ++total;
      EXPECT_TRUE(serials.insert(s.senderSerial).second) << u << " " << s.senderSerial;
      if (s.status == 2) {
        ++deleted;
        EXPECT_EQ(titles.count(s.title), 0u) << s.title;
      } else {
        EXPECT_EQ(titles.count(s.title), 1u) << s.title;
      }
    }
  }
  EXPECT_EQ(total, (kSenders + 1) * kMails);
  EXPECT_EQ(int(received.size()) + deleted, total);
}

}  // namespace
}  // namespace yoriai::test
