// Phone memos end to end through yoriai-cli on a temporary office.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TempDir.h"

namespace yoriai::test {
namespace {

// Runs the real command line program through the shell, once per step, so one command's effects
// reach the next through the files under tmp. SetUp creates the office and its three users; As
// then runs a command as one of them and returns what it printed.
class PhoneMemoCliTest : public ::testing::Test {
 protected:
  TempDir tmp;
  std::string office = tmp / "office";

  // Standard output of the command as user `user`; the exit code in `exit`.
  std::string As(int user, const std::string& args, int& exit, const std::string& input = "") {
    WriteFileText(tmp / "in", input);
    // Dropping YORIAI_PASSWORD and moving the config home keep the settings of whoever runs the
    // tests out of the result.
    const std::string cmd = "env -u YORIAI_PASSWORD XDG_CONFIG_HOME='" + tmp.path() + "/config' '" +
                            YORIAI_CLI_PATH + "' --netdir '" + office + "' --user " + std::to_string(user) +
                            " " + args + " <'" + tmp / "in" + "' >'" + tmp / "out" + "' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code; a command ended by a signal gives -1.
    exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ReadText(tmp / "out");
  }
  void SetUp() override {
    const std::string cli = "XDG_CONFIG_HOME='" + tmp.path() + "/config' '" + YORIAI_CLI_PATH + "' ";
    ASSERT_EQ(std::system((cli + "init '" + office + "' >/dev/null").c_str()), 0);
    // The order matters: the tests count on 山田 being user 1, 佐藤 user 2 and 鈴木 user 3.
    for (const char* name : {"山田", "佐藤", "鈴木"}) {
      ASSERT_EQ(std::system((cli + "--netdir '" + office + "' user add " + name + " >/dev/null").c_str()), 0);
    }
  }
  // The output's lines without their date column.
  static std::vector<std::string> Undated(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t pos = 0, nl; (nl = text.find('\n', pos)) != std::string::npos; pos = nl + 1) {
      const std::string line = text.substr(pos, nl - pos);
      // Keeps the text through the first tab and drops the rest up to and including the second. A
      // read item has an empty first column, so its line then starts with the tab.
      const size_t a = line.find('\t'), b = line.find('\t', a + 1);
      lines.push_back(line.substr(0, a + 1) + line.substr(b + 1));
    }
    return lines;
  }
};

TEST_F(PhoneMemoCliTest, SentMemosAreListedAmongMailAndInThePersonsPhoneList) {
  int exit = -1;
  // The order of the three sends fixes the record indexes below: in user 2's list the mail is 0
  // and the memos are 1 and 2, while user 3 has one memo, at 0.
  As(1, "mail send --to 2 --title 会議", exit);
  ASSERT_EQ(exit, 0);
  As(1, "phone send --to 2,3 --caller 'ABC商事 田中' --choice 1 --number 03-1111-2222 --message-file -", exit,
     "至急\n");
  ASSERT_EQ(exit, 0);
  As(3, "phone send --to 2 --caller 佐々木", exit);
  ASSERT_EQ(exit, 0);

  // The received list shows memos with marker "1", among the mail.
  EXPECT_EQ(Undated(As(2, "mail list", exit)),
            (std::vector<std::string>{"10未読\t鈴木様\t佐々木様から電話です",
                                      "10未読\t山田様\tABC商事 田中様から電話です", "20未読\t山田様\t会議"}));
  // The phone list holds only the memos, each with its record index.
  EXPECT_EQ(Undated(As(1, "phone list --of 2", exit)),
            (std::vector<std::string>{"未読\t鈴木様\t佐々木様から電話です\t0002",
                                      "未読\t山田様\tABC商事 田中様から電話です\t0001"}));
  EXPECT_EQ(exit, 0);
  EXPECT_EQ(Undated(As(1, "phone list --of 3", exit)),
            std::vector<std::string>{"未読\t山田様\tABC商事 田中様から電話です\t0000"});

  // Item 1 is the memo with 至急, counted either from the top of the list or by record index.
  // Showing it also marks it read, which the next list depends on.
  std::string shown = As(2, "mail show 1", exit);
  EXPECT_EQ(exit, 0);
  EXPECT_NE(shown.find("至急"), std::string::npos);
  // Read by 002: the phone list shows it read, the taker's sent list "受信".
  EXPECT_EQ(Undated(As(1, "phone list --of 2", exit))[1], "\t山田様\tABC商事 田中様から電話です\t0001");
  // The top row is the copy for user 3, still unopened, so reading user 2's copy must not change
  // it.
  EXPECT_EQ(Undated(As(1, "mail list --sent", exit))[0], "10未読\t鈴木様\tABC商事 田中様から電話です");
}

TEST_F(PhoneMemoCliTest, BadArgumentsAreRefused) {
  int exit = -1;
  for (const char* args : {"phone send --to 2 --caller A --choice 4", "phone send --to 9 --caller A",
                           "phone send --to 2 --caller ''", "phone list --of 0"}) {
    As(1, args, exit);
    EXPECT_NE(exit, 0) << args;
  }
  // The refused sends must have left no memo behind.
  EXPECT_EQ(As(1, "phone list --of 2", exit), "");
}

TEST_F(PhoneMemoCliTest, TheDemoOfficeHasAPhoneMemoForTheFirstUser) {
  // As reads this member at each call, so the commands below go to the demo office instead of the
  // one from SetUp.
  office = tmp / "demo";
  const std::string cli = "XDG_CONFIG_HOME='" + tmp.path() + "/config' '" + YORIAI_CLI_PATH + "' ";
  ASSERT_EQ(std::system((cli + "init '" + office + "' --demo >/dev/null").c_str()), 0);
  int exit = -1;
  const std::vector<std::string> lines = Undated(As(2, "phone list --of 1", exit));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("未読\t", 0), 0u);
  EXPECT_NE(lines[0].find("山田商事 佐藤様から電話です\t0002"), std::string::npos);
  const std::string shown = As(1, "mail show 0", exit);
  EXPECT_EQ(exit, 0);
  EXPECT_NE(shown.find("見積書の件"), std::string::npos);
}

}  // namespace
}  // namespace yoriai::test
