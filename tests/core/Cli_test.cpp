// yoriai-cli end to end: the binary run on a temporary network directory
// with its own configuration directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Bytes.h"
#include "TempDir.h"

namespace yoriai::test {
namespace {

struct CliRun {
  int exit = -1;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  TempDir tmp;
  std::string office = tmp / "office";
  std::string config = tmp / "config";

  // Runs yoriai-cli with `args` (already shell-quoted), feeding `input`.
  CliRun Cli(const std::string& args, const std::string& input = "", const std::string& env = "") {
    std::string inFile = tmp / "stdin", outFile = tmp / "stdout", errFile = tmp / "stderr";
    WriteFileText(inFile, input);
    std::string cmd = "env -u YORIAI_PASSWORD XDG_CONFIG_HOME='" + config + "' " + env + " '" +
                      YORIAI_CLI_PATH + "' " + args + " <'" + inFile + "' >'" + outFile + "' 2>'" +
                      errFile + "'";
    int status = std::system(cmd.c_str());
    CliRun r;
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto o = ReadFileBytes(outFile), e = ReadFileBytes(errFile);
    r.out.assign(o.begin(), o.end());
    r.err.assign(e.begin(), e.end());
    return r;
  }
  CliRun InOffice(const std::string& args, const std::string& input = "", const std::string& env = "") {
    return Cli("--netdir '" + office + "' " + args, input, env);
  }
};

TEST_F(CliTest, InitDemoCreatesAnOfficeWithUsers) {
  CliRun init = Cli("init '" + office + "' --demo");
  ASSERT_EQ(init.exit, 0) << init.err;
  EXPECT_EQ(init.out, office + "\n");
  EXPECT_TRUE(PathExists(office + "/bbs"));
  EXPECT_TRUE(PathExists(office + "/001"));

  CliRun list = InOffice("user list");
  ASSERT_EQ(list.exit, 0) << list.err;
  EXPECT_EQ(list.out,
            "001\t山田太郎\tyamada\n002\t佐藤花子\tsato\n003\t鈴木一郎\tsuzuki\n004\t高橋美咲\ttakahashi\n");
  // The name list holds people still to register, CR LF text in Shift-JIS.
  auto names = ReadFileBytes(office + "/regist.txt");
  EXPECT_EQ(std::string(names.begin(), names.end()), Sjis("田中次郎\r\n伊藤由美\r\n"));

  EXPECT_EQ(Cli("init '" + office + "' --demo").exit, 1);  // no second set of demo users
  EXPECT_EQ(InOffice("fsck").exit, 0);
}

TEST_F(CliTest, UserAddTakesTheNextNumberAndChecksTheName) {
  ASSERT_EQ(Cli("init '" + office + "'").exit, 0);
  EXPECT_EQ(InOffice("user add 山田太郎 --login yamada").out, "001\n");
  EXPECT_EQ(InOffice("user add 佐藤").out, "002\n");
  EXPECT_EQ(InOffice("user add 'あいうえおかきくけこさ'").exit, 1);  // 22 bytes
  EXPECT_EQ(InOffice("user add ''").exit, 1);
  CliRun bad = InOffice("user add '😀'");
  EXPECT_EQ(bad.exit, 1);
  EXPECT_NE(bad.err.find("Shift-JIS"), std::string::npos);
  EXPECT_EQ(InOffice("user list").out, "001\t山田太郎\tyamada\n002\t佐藤\t\n");
}

TEST_F(CliTest, MalformedCommandLinesExitTwo) {
  for (const char* args : {"", "bogus", "user add", "user list extra", "--user", "--ini a/b user list",
                           "user add x --nosuch"}) {
    EXPECT_EQ(InOffice(args).exit, 2) << args;
  }
  EXPECT_EQ(Cli("user list").exit, 1);  // no network directory anywhere
  EXPECT_EQ(Cli("--netdir '" + tmp / "missing" + "' user list").exit, 1);
}

TEST_F(CliTest, PasswordRuleForActingUsers) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);
  // An empty password needs nothing; the new one comes from standard input.
  ASSERT_EQ(InOffice("--user 2 passwd", "secret8\n").exit, 0);
  auto stored = ReadFileBytes(office + "/002/yra.yra");
  EXPECT_NE(stored.size(), 18u);
  EXPECT_EQ(std::string(stored.begin(), stored.end()).find("secret8"), std::string::npos);

  EXPECT_EQ(InOffice("--user 2 passwd", "wrong\nnew\n").exit, 1);
  EXPECT_EQ(InOffice("--user 002 passwd", "secret8\nnewpass\n").exit, 0);
  EXPECT_EQ(InOffice("--user 2 passwd", "", "YORIAI_PASSWORD=newpass").exit, 0);  // sets the empty one
  EXPECT_EQ(InOffice("--user 2 passwd", "x\n").exit, 0);
  EXPECT_EQ(InOffice("--user 2 passwd", "toolong12\n", "YORIAI_PASSWORD=x").exit, 1);
  EXPECT_EQ(InOffice("--user 9 passwd", "x\n").exit, 1);  // not registered
  EXPECT_EQ(InOffice("--user abc passwd").exit, 2);

  // The machine's own user needs no password, unless it asked for one at every start.
  MakeDirs(config + "/yoriai");
  WriteFileText(config + "/yoriai/yra.ini", "[Environment]\r\nNameNumber=2\r\n");
  EXPECT_EQ(InOffice("passwd", "y\n").exit, 0);
  WriteFileText(office + "/002/yra.ini", "[Environment]\r\nLoginCheck=1\r\n");
  EXPECT_EQ(InOffice("passwd", "wrong\nz\n").exit, 1);
  EXPECT_EQ(InOffice("passwd", "y\nz\n").exit, 0);
}

TEST_F(CliTest, WhoListsRunningUsersAndFsckReportsDamage) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);
  WriteFileText(office + "/003/login.yra", "");
  CliRun who = InOffice("user who");
  ASSERT_EQ(who.exit, 0);
  EXPECT_EQ(who.out.rfind("鈴木一郎\t", 0), 0u) << who.out;
  EXPECT_NE(who.out.find("\t003\n"), std::string::npos);
  EXPECT_EQ(std::count(who.out.begin(), who.out.end(), '\n'), 1);

  WriteFileBytes(office + "/001/rcvlst.yra", std::vector<uint8_t>(1000, 1));
  WriteFileBytes(office + "/001/rcvnum.yra", {0x10, 0x27, 0});   // 3 bytes
  WriteFileBytes(office + "/count.yra", std::vector<uint8_t>(999, 0));
  Bytes bad(64);
  bad.Text(0, "x").Text(21, "013").U16(26, 12);  // text and integer disagree
  auto reg = ReadFileBytes(office + "/regist.yra");
  reg.insert(reg.end(), bad.data().begin(), bad.data().end());
  reg.push_back(7);  // a partial record
  WriteFileBytes(office + "/regist.yra", reg);
  // Attachment lists: a stored copy in its own mailbox is fine, one that
  // points elsewhere is reported.
  Bytes attachments(2048);
  attachments.Text(312, "Z:\\office\\001\\att0001.txt").Text(1024 + 312, "..\\..\\etc\\passwd");
  WriteFileBytes(office + "/001/fil0001.lst", attachments.data());
  CliRun fsck = InOffice("fsck");
  EXPECT_EQ(fsck.exit, 1);
  for (const char* path :
       {"001/rcvlst.yra: ", "001/rcvnum.yra: ", "count.yra: ", "regist.yra: ", "001/fil0001.lst: "}) {
    EXPECT_NE(fsck.out.find(path), std::string::npos) << path << "\n" << fsck.out;
  }
  EXPECT_EQ(std::count(fsck.out.begin(), fsck.out.end(), '\n'), 6) << fsck.out;
}

TEST_F(CliTest, NetworkDirectoryWithATrailingSeparatorIsTheSame) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);
  for (const char* end : {"/", "\\", "//"}) {
    CliRun list = Cli("--netdir '" + office + end + "' user list");
    EXPECT_EQ(list.exit, 0) << end << list.err;
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 4) << end;
  }
}

TEST_F(CliTest, DamagedDirectoryEntriesEndWithAMessageNeverAnAbort) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);
  const std::string registry = office + "/regist.yra";
  const std::string outside = tmp / "elsewhere.yra";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"sparse terabyte", [&] {
         WriteFileText(registry, "");
         ASSERT_EQ(::truncate(registry.c_str(), int64_t(1) << 40), 0);
       }, "大きすぎます"},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(registry.c_str(), 0666), 0); }, "通常のファイルではありません"},
      {"link out", [&] {
         WriteFileText(outside, "keep");
         ASSERT_EQ(::symlink(outside.c_str(), registry.c_str()), 0);
       }, "シンボリックリンク"},
  };
  const auto saved = ReadFileBytes(registry);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(registry.c_str());
    c.arrange();
    for (const char* command : {"user list", "user who", "user add 新人", "fsck"}) {
      CliRun r = InOffice(command);
      EXPECT_EQ(r.exit, 1) << command;
      const bool shown = (r.err + r.out).find(c.message) != std::string::npos;
      EXPECT_TRUE(shown) << command << "\n" << r.err << r.out;
    }
  }
  EXPECT_EQ(ReadFileBytes(outside), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  ::unlink(registry.c_str());
  WriteFileBytes(registry, saved);
}

}  // namespace
}  // namespace yoriai::test
