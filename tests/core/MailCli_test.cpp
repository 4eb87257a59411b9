// Mail and groups end to end through yoriai-cli on a temporary office.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "CliRun.h"
#include "TempDir.h"

namespace yoriai::test {
namespace {

// Each command is a run of its own, so what one step leaves for the next has to pass through the
// files of the temporary office.
class MailCliTest : public ::testing::Test {
 protected:
  TempDir tmp;
  std::string office = tmp / "office";

  // Runs the program as the given user number. The input is what the program reads from standard
  // input, and env holds extra variables such as YORIAI_PASSWORD.
  CliResult As(int user, const std::string& args, const std::string& input = "",
               const std::string& env = "") {
    return RunCliAs(tmp, office, user, args, input, env);
  }
  // The users are added in this order and get the numbers 001 to 004, which the tests rely on: 山田
  // is 1, 佐藤 2, 鈴木 3 and 高橋 4.
  void SetUp() override {
    // The configuration directory is put below the temporary one, so the runs leave the
    // developer's own settings alone.
    const std::string cli = "XDG_CONFIG_HOME='" + tmp.path() + "/config' '" + YORIAI_CLI_PATH + "' ";
    ASSERT_EQ(std::system((cli + "init '" + office + "' >/dev/null").c_str()), 0);
    for (const char* name : {"山田", "佐藤", "鈴木", "高橋"}) {
      ASSERT_EQ(std::system((cli + "--netdir '" + office + "' user add " + name + " >/dev/null").c_str()), 0);
    }
    WriteFileText(tmp / "report.doc", "DOC");
  }
  bool Exists(const std::string& rel) { return PathExists(office + "/" + rel); }
  static std::vector<std::string> Lines(const std::string& text) { return OutputLines(text); }
};

TEST_F(MailCliTest, SendListShowAndDeleteForSeveralRecipients) {
  // The attachment is given as path=title, and "--body-file -" takes the body from the input text.
  // In the expression, "tmp /" binds tighter than "+", so the path is joined before the pieces
  // are.
  CliResult send =
      As(1, "mail send --to 4,2,3 --title 見積 --body-file - --attach '" + tmp / "report.doc" + "=見積書'",
         "一行目\n二行目\n");
  ASSERT_EQ(send.exit, 0) << send.err;

  CliResult list = As(2, "mail list");
  ASSERT_EQ(Lines(list.out).size(), 1u);
  EXPECT_EQ(Undated(Lines(list.out)[0]), "20未読\t山田様\t見積");
  CliResult show = As(2, "mail show 0");
  ASSERT_EQ(show.exit, 0) << show.err;
  auto shown = Lines(show.out);
  // Date, sender, title, one attachment, an empty line and the two lines of the body.
  ASSERT_EQ(shown.size(), 7u) << show.out;
  EXPECT_NE(shown[0].find("月"), std::string::npos);
  EXPECT_EQ(shown[1], "山田様から");
  EXPECT_EQ(shown[2], "見積");
  EXPECT_EQ(shown[3], "添付\t見積書\t" + office + "/002/att0001.doc");
  EXPECT_EQ(shown[4], "");
  EXPECT_EQ(shown[5], "一行目");
  EXPECT_EQ(shown[6], "二行目");
  // Showing the mail has marked it read, so 未読 is gone. The sender's list below shows the same as
  // 受信.
  EXPECT_EQ(Undated(Lines(As(2, "mail list").out)[0]), "20\t山田様\t見積");

  // Sent in list order: 002, 003, 004; the newest on top.
  auto sent = Lines(As(1, "mail list --sent").out);
  // The recipients were given as 4,2,3, yet the order of sending goes by their numbers, so 高橋
  // (004) is sent last and listed first.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(Undated(sent[0]), "20未読\t高橋様\t見積");
  EXPECT_EQ(Undated(sent[1]), "20未読\t鈴木様\t見積");
  EXPECT_EQ(Undated(sent[2]), "20受信\t佐藤様\t見積");

  // The unread copy at 003 goes with its files; the read one at 002 is
  // not asked about and stays.
  CliResult del = As(1, "mail delete 1 2 --sent --recipient-too");
  EXPECT_EQ(del.exit, 0) << del.err;
  // The whole text is compared, so a second question, for the mail 佐藤 has read, would fail here.
  EXPECT_EQ(del.err, "送信先のメールも削除しますか？ はい\n");
  EXPECT_EQ(As(3, "mail list").out, "");
  EXPECT_FALSE(Exists("003/rcv0001.txt"));
  EXPECT_FALSE(Exists("003/fil0001.lst"));
  EXPECT_FALSE(Exists("003/att0001.doc"));
  EXPECT_TRUE(Exists("002/att0001.doc"));
  EXPECT_EQ(Lines(As(2, "mail list").out).size(), 1u);
  // Both marked lines have left the sender's list; only the copy for 高橋 remains, at index 0.
  EXPECT_EQ(Lines(As(1, "mail list --sent").out).size(), 1u);

  // Deleting the received copy shows "削除" in the sender's list.
  ASSERT_EQ(As(4, "mail delete 0").exit, 0);
  EXPECT_EQ(Undated(Lines(As(1, "mail list --sent").out)[0]), "20削除\t高橋様\t見積");
}

TEST_F(MailCliTest, AConfidentialMailAsksThePasswordAndStaysRead) {
  ASSERT_EQ(As(2, "passwd", "secret\n").exit, 0);
  ASSERT_EQ(As(1, "mail send --to 2 --title 人事 --confidential").exit, 0);
  // One password from the environment serves both the login and the confidential mail.
  CliResult right = As(2, "mail show 0", "", "YORIAI_PASSWORD=secret");
  EXPECT_EQ(right.exit, 0) << right.err;
  // A new mail goes to the top, so from here on index 0 is 二通目 and no longer the one read above.
  ASSERT_EQ(As(1, "mail send --to 2 --title 二通目 --confidential").exit, 0);
  // The login takes the first line, the confidential mail a second one.
  CliResult refused = As(2, "mail show 0", "secret\nwrong\n");
  EXPECT_EQ(refused.exit, 1);
  EXPECT_NE(refused.err.find("パスワードが違います"), std::string::npos);
  // The mail no longer says 未読 although its password was refused. Listing needs just the login,
  // hence one line of input.
  EXPECT_EQ(Undated(Lines(As(2, "mail list", "secret\n").out)[0]), "21\t山田様\t二通目");
}

TEST_F(MailCliTest, RefusalsAndExport) {
  // There is no user 9.
  EXPECT_EQ(As(1, "mail send --to 9 --title t").exit, 1);
  CliResult noTitle = As(1, "mail send --to 2 --title ''");
  EXPECT_EQ(noTitle.exit, 1);
  EXPECT_NE(noTitle.err.find("表題がありません"), std::string::npos);
  // User 1 has received nothing, so index 0 does not exist.
  EXPECT_EQ(As(1, "mail show 0").exit, 1);
  // Neither refused sending has created the received list of 002.
  EXPECT_FALSE(Exists("002/rcvlst.yra"));

  ASSERT_EQ(As(1, "mail send --to 2 --title one --body-file -", "b1\n").exit, 0);
  ASSERT_EQ(As(1, "mail send --to 2 --title two").exit, 0);
  WriteFileText(tmp / "log.txt", "old\r\n");
  // The newest mail is on top: 0 is "two" and 1 is "one".
  ASSERT_EQ(As(2, "mail export '" + tmp / "log.txt" + "' 0 1").exit, 0);
  const std::string log = ReadText(tmp / "log.txt");
  // The export adds to an existing log and leaves its old text in front.
  EXPECT_EQ(log.substr(0, 5), "old\r\n");
  // The body came in with a bare LF and is written with CR LF. An empty line and 80 hyphens follow
  // it.
  EXPECT_NE(log.find("one\r\nb1\r\n\r\n" + std::string(80, '-')), std::string::npos) << log;
  EXPECT_NE(log.find("two\r\n"), std::string::npos);
}

// Each failure exits 1 and says on standard error what did not happen.
TEST_F(MailCliTest, FailuresAreToldAndExitOne) {
  ASSERT_EQ(As(1, "mail send --to 2 --title one --body-file -", "b1\n").exit, 0);
  // Gives a list file the size of 32767 records of 256 bytes, 8388352 in all, without writing them
  // one by one.
  auto full = [&](const std::string& rel) {
    WriteFileText(office + "/" + rel, "");
    std::filesystem::resize_file(office + "/" + rel, 32767 * 256);
  };
  struct Case {
    const char* what;
    // Run just before the row's own command, so a list is filled only when the rows above it are
    // done. The first row needs nothing prepared beyond the mail sent above.
    std::function<void()> setUp;
    std::string command;
    std::string told;
  } cases[] = {
      {"export into a folder that does not exist", [] {}, "mail export '" + tmp / "missing/log.txt" + "' 0",
       "ログファイルに書き込めませんでした"},
      {"a group into a full group list", [&] { full("002/grplst.yra"); }, "group add 営業 --members 3",
       "同報リストを保存できませんでした"},
      {"mail to a full received list", [&] { full("003/rcvlst.yra"); }, "mail send --to 3 --title t",
       "次の方にはメールを届けられませんでした：\n鈴木"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    const CliResult r = As(2, c.command);
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
  }
  EXPECT_FALSE(PathExists(tmp / "missing"));  // no folder made for the log
  // The group list took no entry, so no member file may be left over for it either.
  EXPECT_FALSE(Exists("002/grp0001.lst"));
}

TEST_F(MailCliTest, Groups) {
  ASSERT_EQ(As(1, "group add 営業 --members 3,2").exit, 0);
  ASSERT_EQ(As(1, "group add 全員 --members 2,3,4").exit, 0);
  // The group added last is listed first: 全員 is index 0 and 営業 index 1.
  EXPECT_EQ(As(1, "group list").out, "全員\n営業\n");
  // Members come out by number, although they were given as 3,2.
  EXPECT_EQ(As(1, "group members 1").out, "002\t佐藤\n003\t鈴木\n");
  EXPECT_EQ(As(1, "group add x --members 9").exit, 1);
  ASSERT_EQ(As(1, "group delete 0").exit, 0);
  EXPECT_EQ(As(1, "group list").out, "営業\n");
  // 全員 was the second group made, so deleting index 0 must remove the member file numbered 0002.
  EXPECT_FALSE(Exists("001/grp0002.lst"));
}

TEST_F(MailCliTest, TheDemoOfficeHasMailWithAnAttachmentAndAConfidentialOne) {
  // As() reads this member on each call, so the commands below go to the demo office instead of
  // the one from SetUp.
  office = tmp / "demo";
  const std::string cli = "XDG_CONFIG_HOME='" + tmp.path() + "/config' '" + YORIAI_CLI_PATH + "' ";
  ASSERT_EQ(std::system((cli + "init '" + office + "' --demo >/dev/null").c_str()), 0);
  auto lines = Lines(As(1, "mail list").out);
  ASSERT_EQ(lines.size(), 3u);  // the newest is the demo phone memo
  EXPECT_EQ(lines[1].substr(0, 8), "21未読");
  EXPECT_EQ(lines[2].substr(0, 8), "20未読");
  auto shown = Lines(As(1, "mail show 2").out);
  // Fatal, because the attachment is expected in the fourth line, after date, sender and title.
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown[3], "添付\t見積書\t" + office + "/001/att0001.txt");
  EXPECT_TRUE(Exists("001/att0001.txt"));
  EXPECT_EQ(Lines(As(2, "mail list").out).size(), 1u);
  // The demo data has to pass the program's own check, which reports by its exit status.
  EXPECT_EQ(std::system((cli + "--netdir '" + office + "' fsck >/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace yoriai::test
