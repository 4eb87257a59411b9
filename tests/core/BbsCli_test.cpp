// Bulletin boards end to end through yoriai-cli on a temporary office.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CliRun.h"
#include "OtherCopyLock.h"
#include "TempDir.h"

namespace yoriai::test {
namespace {

// Gives each test a fresh office with three users in its own temporary directory, and runs the
// commands there as a user chosen by number.
class BbsCliTest : public ::testing::Test {
 protected:
  TempDir tmp;
  // Not const, because the demo test points it at another office; As reads it at each call.
  std::string office = tmp / "office";

  CliResult As(int user, const std::string& args) { return RunCliAs(tmp, office, user, args); }
  void SetUp() override {
    // XDG_CONFIG_HOME leads into the temporary directory, so the settings of whoever runs the
    // tests play no part.
    const std::string cli = "XDG_CONFIG_HOME='" + tmp.path() + "/config' '" + YORIAI_CLI_PATH + "' ";
    ASSERT_EQ(std::system((cli + "init '" + office + "' >/dev/null").c_str()), 0);
    // The order gives the numbers the tests use: 山田 is 1, 佐藤 2 and 鈴木 3.
    for (const char* name : {"山田", "佐藤", "鈴木"}) {
      ASSERT_EQ(std::system((cli + "--netdir '" + office + "' user add " + name + " >/dev/null").c_str()), 0);
    }
    WriteFileText(tmp / "body.txt", "明日は休みです。\n");
    WriteFileText(tmp / "map.txt", "MAP");
  }
  static std::vector<std::string> Lines(const std::string& text) { return OutputLines(text); }
  // `board` is appended as it stands, so it must begin with a space, as " --board 1" does. The
  // dates are taken out because they change from run to run.
  std::vector<std::string> UndatedList(int user, const std::string& board = "") {
    CliResult r = As(user, "bbs list" + board);
    EXPECT_EQ(r.exit, 0) << r.err;
    std::vector<std::string> rows;
    for (const std::string& l : Lines(r.out)) rows.push_back(Undated(l));
    return rows;
  }
};

TEST_F(BbsCliTest, PostListShowReadersDelete) {
  CliResult posted = As(1, "bbs post --title 休日 --body-file '" + tmp / "body.txt" + "' --attach '" +
                               tmp / "map.txt" + "=地図'");
  ASSERT_EQ(posted.exit, 0) << posted.err;
  EXPECT_EQ(posted.out, "1\n");
  ASSERT_EQ(As(2, "bbs post --title 二件目").exit, 0);

  // Posting marks the post read for its poster, so each user sees only the other's as 未読 here, and
  // 鈴木 sees both.
  EXPECT_EQ(UndatedList(1), (std::vector<std::string>{"未読\t佐藤\t二件目", "\t山田\t休日"}));
  EXPECT_EQ(UndatedList(3), (std::vector<std::string>{"未読\t佐藤\t二件目", "未読\t山田\t休日"}));

  // The argument is a row counted from 0, newest first: 0 is 二件目 and 1 is 休日. It equals the serial
  // printed above only by coincidence.
  CliResult shown = As(3, "bbs show 1");
  ASSERT_EQ(shown.exit, 0) << shown.err;
  const std::vector<std::string> lines = Lines(shown.out);
  ASSERT_EQ(lines.size(), 5u) << shown.out;
  EXPECT_EQ(lines[0], "休日");
  EXPECT_EQ(lines[1], "山田");
  EXPECT_EQ(lines[2].rfind("添付\t地図\t", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "明日は休みです。");
  // Showing the post marked it read for 鈴木; the other row stays unread.
  EXPECT_EQ(UndatedList(3), (std::vector<std::string>{"未読\t佐藤\t二件目", "\t山田\t休日"}));

  CliResult readers = As(1, "bbs readers 1");
  ASSERT_EQ(readers.exit, 0) << readers.err;
  const std::vector<std::string> who = Lines(readers.out);
  ASSERT_EQ(who.size(), 3u);
  EXPECT_EQ(who[1], "佐藤\t未読");
  // Rows 0 and 2 are 山田, who posted, and 鈴木, who has just opened the post. The time itself varies,
  // so only its width is checked.
  for (size_t i : {0, 2})
    EXPECT_EQ(who[i].size() - who[i].find('\t'), 20u) << who[i];  // TAB "2026/mm/dd hh:mm:ss"

  // Had this delete gone through, row 1 would no longer exist and the poster's own delete below
  // would fail.
  CliResult refused = As(3, "bbs delete 1");
  EXPECT_EQ(refused.exit, 1);
  EXPECT_EQ(refused.err, "他の人の投稿は削除できません\n");
  ASSERT_EQ(As(1, "bbs delete 1").exit, 0);
  EXPECT_EQ(UndatedList(1), (std::vector<std::string>{"未読\t佐藤\t二件目"}));
  EXPECT_FALSE(PathExists(office + "/bbs/bbs0001.chk"));
  EXPECT_FALSE(PathExists(office + "/bbs/fil0001.lst"));
}

TEST_F(BbsCliTest, BoardsAndRefusals) {
  CliResult boards = As(1, "bbs boards");
  EXPECT_EQ(boards.out, "\tデフォルト\n");
  EXPECT_EQ(As(1, "bbs list --board 3").exit, 1);
  EXPECT_EQ(As(1, "bbs post --title ''").err, "表題がありません\n");
  // On an empty board even row 0 does not exist.
  EXPECT_EQ(As(1, "bbs show 0").exit, 1);
  // Neither the refused post nor the reads may create the post list.
  EXPECT_FALSE(PathExists(office + "/bbs/bbslst.yra"));
}

TEST_F(BbsCliTest, FsckReportsADamagedReadLogAndBoardList) {
  ASSERT_EQ(As(1, "bbs post --title x").exit, 0);
  // A clean run first, so the failure below can come only from the two files damaged after it.
  EXPECT_EQ(As(1, "fsck").exit, 0);
  // Neither length is a whole number of records: 40 is one 32-byte log record and 8 bytes over,
  // 600 is two 256-byte board records and 88 over.
  WriteFileBytes(office + "/bbs/bbs0001.chk", std::vector<uint8_t>(40, 0));
  WriteFileBytes(office + "/bbs/bbsttl.yra", std::vector<uint8_t>(600, 0));
  CliResult fsck = As(1, "fsck");
  EXPECT_EQ(fsck.exit, 1);
  // Both files are named in one run, so the first damage must not end the check.
  EXPECT_NE(fsck.out.find("bbs/bbs0001.chk: ファイルの形式が違います"), std::string::npos) << fsck.out;
  EXPECT_NE(fsck.out.find("bbs/bbsttl.yra: ファイルの形式が違います"), std::string::npos) << fsck.out;
}

TEST_F(BbsCliTest, DemoOfficeHasBoardsAndPosts) {
  TempDir other;
  const std::string demo = other / "demo";
  ASSERT_EQ(std::system(("XDG_CONFIG_HOME='" + tmp.path() + "/config' '" + YORIAI_CLI_PATH + "' init '" +
                         demo + "' --demo >/dev/null")
                            .c_str()),
            0);
  // From here As and UndatedList work on the demo office instead of the one SetUp made.
  office = demo;
  EXPECT_EQ(Lines(As(1, "bbs boards").out).size(), 2u);
  EXPECT_GE(UndatedList(1).size(), 2u);
  EXPECT_EQ(UndatedList(1, " --board 1").size(), 1u);
  EXPECT_NE(As(1, "bbs show 0").out.find("添付\t"), std::string::npos);
}

// Failures exit 1 and say why on standard error: a post whose list another
// copy holds (and it leaves no body behind), a read log of a wrong length.
TEST_F(BbsCliTest, FailuresExitOneAndSayWhy) {
  MakeDirs(tmp / "config/yoriai");
  // Written before the first command, so that the post against the held list already runs with it.
  WriteFileText(tmp / "config/yoriai/yra.ini", "[Environment]\r\nLockWaitMs=50\r\n");
  ASSERT_EQ(As(1, "bbs post --title 一件目").exit, 0);
  {
    OtherCopyLock held(office + "/bbs/bbslst.yra");
    // Without the lock the post would succeed and the checks below would mean nothing.
    ASSERT_TRUE(held.locked());
    CliResult r = As(1, "bbs post --title 二件目 --body-file '" + tmp / "body.txt" + "'");
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err.rfind("掲示板に登録できませんでした\n", 0), 0u) << r.err;
  }
  // The failed post would have been serial 2, hence this name. The lock ended with the block
  // above, so the listing that follows is free to read.
  EXPECT_FALSE(PathExists(office + "/bbs/bbs0002.txt"));
  EXPECT_EQ(UndatedList(1).size(), 1u);

  WriteFileBytes(office + "/bbs/bbs0001.chk", std::vector<uint8_t>(40, 0));
  CliResult readers = As(1, "bbs readers 0");
  EXPECT_EQ(readers.exit, 1);
  EXPECT_EQ(readers.err, "ファイルの形式が違います\n");
}

}  // namespace
}  // namespace yoriai::test
