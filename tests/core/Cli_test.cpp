// yoriai-cli end to end: the binary run on a temporary network directory
// with its own configuration directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "Bytes.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "store/SharedDir.h"

namespace yoriai::test {
namespace {

// Runs the yoriai-cli binary through the shell and checks its exit status, both output streams and
// the bytes it leaves on disk. Where a test needs an office it creates one with init, then sends
// commands through InOffice, which adds the network directory and hands over to Cli. Cli captures
// one finished run in a CliRun. Between runs the tests also write or damage files themselves, so
// state passes from one command to the next only through the office and configuration directories.
// The statuses expected are 0 for success, 1 for a refusal or a finding and 2 for a malformed
// command line.
struct CliRun {
  int exit = -1;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  // Must stay the first member: the initializers of office and config use it, and members are
  // built in declaration order.
  TempDir tmp;
  std::string office = tmp / "office";
  // Handed to each run as XDG_CONFIG_HOME, so the settings of whoever runs the tests have no
  // influence. Tests that need settings write yoriai/yra.ini below it.
  std::string config = tmp / "config";

  // Runs yoriai-cli with `args` (already shell-quoted), feeding `input`.
  CliRun Cli(const std::string& args, const std::string& input = "", const std::string& env = "") {
    // Each call reuses these three files, so an earlier run's output survives only in its CliRun.
    std::string inFile = tmp / "stdin", outFile = tmp / "stdout", errFile = tmp / "stderr";
    // Written even when input is empty, so a command that reads standard input meets end of file
    // instead of waiting on a terminal.
    WriteFileText(inFile, input);
    // An inherited YORIAI_PASSWORD is removed first; `env` comes later on the line and can set it
    // again for a single run. `args` goes in unquoted, so the shell still expands a $(printf ...)
    // inside it.
    std::string cmd = "env -u YORIAI_PASSWORD XDG_CONFIG_HOME='" + config + "' " + env + " '" +
                      YORIAI_CLI_PATH + "' " + args + " <'" + inFile + "' >'" + outFile + "' 2>'" + errFile +
                      "'";
    int status = std::system(cmd.c_str());
    CliRun r;
    // WEXITSTATUS means something only after a normal exit. An abort gives -1, or 128 plus the
    // signal number if the shell reports it, and so cannot pass for the exit 1 of a refusal.
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(outFile);
    r.err = ReadText(errFile);
    return r;
  }
  // --netdir goes in front, so `args` may begin with more global options, such as --user, before
  // the command.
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
  EXPECT_EQ(ReadText(office + "/regist.txt"), Sjis("田中次郎\r\n伊藤由美\r\n"));
  // The destination list that the status entry offers, CR LF text in Shift-JIS.
  EXPECT_TRUE(ReadText(office + "/dest.yra").starts_with(Sjis("在席\r\n外出\r\n会議室\r\n")));

  EXPECT_EQ(Cli("init '" + office + "' --demo").exit, 1);  // no second set of demo users
  // The refused second init must also leave the office sound.
  EXPECT_EQ(InOffice("fsck").exit, 0);
}

TEST_F(CliTest, UserAddTakesTheNextNumberAndChecksTheName) {
  ASSERT_EQ(Cli("init '" + office + "'").exit, 0);
  EXPECT_EQ(InOffice("user add 山田太郎 --login yamada").out, "001\n");
  EXPECT_EQ(InOffice("user add 佐藤").out, "002\n");
  // Eleven kana take two bytes each in Shift-JIS. The number text starts at byte 21 of a registry
  // record, which leaves the name 20 bytes and a terminator.
  EXPECT_EQ(InOffice("user add 'あいうえおかきくけこさ'").exit, 1);  // 22 bytes
  EXPECT_EQ(InOffice("user add ''").exit, 1);
  // The emoji has no Shift-JIS code, and the message has to say so rather than store a substitute.
  CliRun bad = InOffice("user add '😀'");
  EXPECT_EQ(bad.exit, 1);
  EXPECT_NE(bad.err.find("Shift-JIS"), std::string::npos);
  // Control characters would forge list lines ("x", then a line "099 forged").
  for (const char* args : {"user add \"$(printf 'x\\n099\\tforged')\"", "user add \"$(printf 'y\\t1')\"",
                           "user add z --login \"$(printf 'a\\rb')\"", "user add \"$(printf 'w\\033')\""}) {
    // The double quotes keep the shell from splitting what printf writes, so the control character
    // arrives inside one argument.
    CliRun r = InOffice(args);
    EXPECT_EQ(r.exit, 1) << args;
    EXPECT_NE(r.err.find("制御文字"), std::string::npos) << args << r.err;
  }
  // Only the two accepted users are listed. The second has no login name, hence the tab with
  // nothing after it.
  EXPECT_EQ(InOffice("user list").out, "001\t山田太郎\tyamada\n002\t佐藤\t\n");
}

TEST_F(CliTest, MalformedCommandLinesExitTwo) {
  for (const char* args :
       {"", "bogus", "user add", "user list extra", "--user", "--ini a/b user list", "user add x --nosuch"}) {
    // No init has run here, so the office does not exist. Getting 2 and not the 1 of a missing
    // directory shows that the command line is judged before the directory is opened.
    EXPECT_EQ(InOffice(args).exit, 2) << args;
  }
  // From here on the lines are well formed but cannot be carried out, which is 1 and not 2.
  EXPECT_EQ(Cli("user list").exit, 1);  // no network directory anywhere
  EXPECT_EQ(Cli("--netdir '" + tmp / "missing" + "' user list").exit, 1);
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
  CliRun help = Cli("--help");
  EXPECT_EQ(help.exit, 0);
  EXPECT_TRUE(help.err.empty()) << help.err;
  EXPECT_TRUE(help.out.starts_with("usage: yoriai-cli ")) << help.out;
  EXPECT_NE(help.out.find("\n  mail send --to "), std::string::npos) << help.out;
  // A command's own usage, also after other options; a malformed line
  // keeps its usage on standard error.
  for (const char* args : {"mail send --help", "--netdir x mail send --title T --help"}) {
    // The second line names a network directory x that does not exist: help is answered without
    // opening it.
    CliRun one = Cli(args);
    EXPECT_EQ(one.exit, 0) << args;
    EXPECT_TRUE(one.out.starts_with("usage: yoriai-cli mail send --to ")) << args << one.out;
  }
  // The unknown option stands before --help, and the error wins: status 2 and nothing on standard
  // output.
  CliRun bad = Cli("mail send --nosuch --help");
  EXPECT_EQ(bad.exit, 2);
  EXPECT_TRUE(bad.out.empty());
  EXPECT_TRUE(bad.err.starts_with("usage: yoriai-cli mail send ")) << bad.err;

  CliRun version = Cli("--version");
  EXPECT_EQ(version.exit, 0);
  // The version macro is a string literal, joined to its neighbours at compile time.
  EXPECT_EQ(version.out, "yoriai-cli " YORIAI_PROJECT_VERSION "\n");
}

TEST_F(CliTest, DoubleDashEndsTheOptions) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);
  // After --, words that look like options are arguments: the text said,
  // and a --help that is no request for help.
  ASSERT_EQ(InOffice("--user 1 chat say --handle h -- --help").exit, 0);
  // The first -- ends the global options, the second those of chat say, so the quoted --netdir is
  // the text said.
  ASSERT_EQ(Cli("--netdir '" + office + "' --user 1 -- chat say -- '--netdir'").exit, 0);
  // The first line carries the handle given with --handle; the second has none and falls back to
  // the registered name.
  EXPECT_TRUE(InOffice("chat log").out.ends_with("\nh > --help\n山田太郎 > --netdir\n"))
      << InOffice("chat log").out;
  EXPECT_EQ(InOffice("-- --user 1 chat log").exit, 2);  // no global option after --
}

TEST_F(CliTest, PasswordRuleForActingUsers) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);
  // An empty password needs nothing; the new one comes from standard input.
  ASSERT_EQ(InOffice("--user 2 passwd", "secret8\n").exit, 0);
  const std::string stored = ReadText(office + "/002/yra.yra");
  EXPECT_NE(stored.size(), 18u);
  // The password must not be found in the file as plain text.
  EXPECT_EQ(stored.find("secret8"), std::string::npos);

  // With a password stored and YORIAI_PASSWORD unset, the first input line is the current password
  // and the second the new one. Here the first is wrong, so nothing changes.
  EXPECT_EQ(InOffice("--user 2 passwd", "wrong\nnew\n").exit, 1);
  // 002 and 2 name the same user.
  EXPECT_EQ(InOffice("--user 002 passwd", "secret8\nnewpass\n").exit, 0);
  // The variable answers the check, so no input line is spent on it and the blank line is the new
  // password.
  EXPECT_EQ(InOffice("--user 2 passwd", "\n", "YORIAI_PASSWORD=newpass").exit, 0);  // sets the empty one
  // The stored password is empty again, so the single line is taken as the new one.
  EXPECT_EQ(InOffice("--user 2 passwd", "x\n").exit, 0);
  // Nine characters are refused, where the seven of secret8 were accepted. The current password x
  // is right, so only the length can be the cause.
  EXPECT_EQ(InOffice("--user 2 passwd", "toolong12\n", "YORIAI_PASSWORD=x").exit, 1);
  EXPECT_EQ(InOffice("--user 9 passwd", "x\n").exit, 1);  // not registered
  // A number that is not registered fails with 1; a word that is no number at all is a usage
  // error.
  EXPECT_EQ(InOffice("--user abc passwd").exit, 2);

  // The machine's own user needs no password, unless it asked for one at every start.
  MakeDirs(config + "/yoriai");
  // NameNumber makes user 2 the machine's own user, so the next run needs no --user.
  WriteFileText(config + "/yoriai/yra.ini", "[Environment]\r\nNameNumber=2\r\n");
  // The password is x at this point, yet the only line is taken as the new one: no check was made.
  EXPECT_EQ(InOffice("passwd", "y\n").exit, 0);
  // LoginCheck is read from the user's own directory in the office and brings the check back. The
  // next run fails on its first line; the one after gives y, set just above, and then z.
  WriteFileText(office + "/002/yra.ini", "[Environment]\r\nLoginCheck=1\r\n");
  EXPECT_EQ(InOffice("passwd", "wrong\nz\n").exit, 1);
  EXPECT_EQ(InOffice("passwd", "y\nz\n").exit, 0);
}

TEST_F(CliTest, PasswdRefusesWithoutANewLineOrAReadablePassword) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);
  ASSERT_EQ(InOffice("--user 2 passwd", "secret8\n").exit, 0);
  // Kept to show that none of the refusals below changes a byte of the password file.
  const auto stored = ReadFileBytes(office + "/002/yra.yra");
  // No line left for the new password: the only one was the check.
  for (const char* input : {"secret8\n", "secret8"}) {
    CliRun r = InOffice("--user 2 passwd", input);
    // End of input is not a blank line: a blank line would set the empty password, a missing one
    // must be refused.
    EXPECT_EQ(r.exit, 1) << input;
    EXPECT_FALSE(r.err.empty());
  }
  EXPECT_EQ(InOffice("--user 1 passwd", "").exit, 1);  // empty password, empty input
  // User 1 had no password file, and the refusal must not create one.
  EXPECT_FALSE(PathExists(office + "/001/yra.yra"));
  EXPECT_EQ(ReadFileBytes(office + "/002/yra.yra"), stored);

  // Another copy holds the password file past the lock wait.
  MakeDirs(config + "/yoriai");
  // NameNumber serves the run without --user; the 50 ms lock wait lets both runs give up quickly.
  WriteFileText(config + "/yoriai/yra.ini", "[Environment]\r\nNameNumber=2\r\nLockWaitMs=50\r\n");
  {
    RecordingPrompt prompt;
    SharedDir net(DefaultEnv(), prompt, office);
    // The handle belongs to the test process and stays open while the runs below try to read the
    // file. The end of the block releases it.
    SharedFile held = net.OpenShared(office + "/002/yra.yra", kOpenReadWrite);
    ASSERT_TRUE(held.ok());
    for (const char* args : {"--user 2 passwd", "passwd"}) {  // also the machine's own user
      // The right password and two blank lines are supplied, so only the unreadable file can cause
      // the refusal. If it were taken for an empty password, the run would succeed and wipe the
      // stored one.
      CliRun r = InOffice(args, "\n\n", "YORIAI_PASSWORD=secret8");
      EXPECT_EQ(r.exit, 1) << args;
      EXPECT_NE(r.err.find("パスワードファイルを読み込めません"), std::string::npos) << r.err;
    }
  }
  EXPECT_EQ(ReadFileBytes(office + "/002/yra.yra"), stored);
  EXPECT_EQ(InOffice("passwd", "\n").exit, 0);  // free again: the machine's user needs none
}

TEST_F(CliTest, WhoListsRunningUsersAndFsckReportsDamage) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);
  // An empty login.yra in a user's directory is enough for that user to count as running.
  WriteFileText(office + "/003/login.yra", "");
  CliRun who = InOffice("user who");
  ASSERT_EQ(who.exit, 0);
  // rfind with position 0 tests for a prefix: a match can only start at the first byte.
  EXPECT_EQ(who.out.rfind("鈴木一郎\t", 0), 0u) << who.out;
  EXPECT_NE(who.out.find("\t003\n"), std::string::npos);
  EXPECT_EQ(std::count(who.out.begin(), who.out.end(), '\n'), 1);

  WriteFileBytes(office + "/001/rcvlst.yra", std::vector<uint8_t>(1000, 1));
  WriteFileBytes(office + "/001/rcvnum.yra", {0x10, 0x27, 0});  // 3 bytes
  // All zero marks each number as free, so fsck must name the registered ones as well as the wrong
  // length.
  WriteFileBytes(office + "/count.yra", std::vector<uint8_t>(999, 0));
  Bytes bad(64);
  // The finding expected below names 012, so the integer at byte 26 is what counts and not the
  // text 013 at byte 21.
  bad.Text(0, "x").Text(21, "013").U16(26, 12);  // text and integer disagree
  auto reg = ReadFileBytes(office + "/regist.yra");
  reg.insert(reg.end(), bad.data().begin(), bad.data().end());
  reg.push_back(7);  // a partial record
  WriteFileBytes(office + "/regist.yra", reg);
  // Attachment lists: a stored copy in its own mailbox is fine, one that
  // points elsewhere is reported.
  Bytes attachments(3072);
  // Records are 1024 bytes apart with the path at byte 312. Record 0 names a stored attachment,
  // record 1 climbs out of the mailbox, and record 2 stays inside it but names the password file.
  attachments.Text(312, "Z:\\office\\001\\att0001.txt")
      .Text(1024 + 312, "..\\..\\etc\\passwd")
      .Text(2048 + 312, "Z:\\office\\001\\yra.yra");
  WriteFileBytes(office + "/001/fil0001.lst", attachments.data());
  // The sender's copy names the files in the recipient's mailbox.
  Bytes sent(2048);
  sent.Text(312, "Z:\\office\\002\\att0001.txt").Text(1024 + 312, "Z:\\office\\002\\yra.yra");
  WriteFileBytes(office + "/001/sfl0001.lst", sent.data());
  // A digest whose cost settings no copy writes accepts no password.
  WriteFileText(office + "/002/yra.yra",
                "$argon2id$v=19$m=1048576,t=50,p=1$c2FsdHNhbHRzYWx0c2FsdA$"
                "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g");
  CliRun fsck = InOffice("fsck");
  EXPECT_EQ(fsck.exit, 1);
  for (const char* line :
       {"001/rcvlst.yra: ", "001/rcvnum.yra: ", "count.yra: 長さ",
        "regist.yra: ", "count.yra: 登録されている番号が番号表では空きになっています: 001 002 003 004 012\n",
        "001/fil0001.lst: 添付ファイルのパスが保存された添付ファイルを指していません（レコード 1）",
        "001/fil0001.lst: 添付ファイルのパスが保存された添付ファイルを指していません（レコード 2）",
        "001/sfl0001.lst: 添付ファイルのパスが保存された添付ファイルを指していません（レコード 1）",
        "002/yra.yra: "}) {
    // Looks for each line anywhere, so the order of the findings is free; the count at the end
    // rules out extra ones.
    EXPECT_NE(fsck.out.find(line), std::string::npos) << line << "\n" << fsck.out;
  }
  // The damaged received list: its part record, four fields of each of its
  // three whole records, and the four item files it no longer names.
  EXPECT_NE(fsck.out.find("001/rcvlst.yra: 表題の終端がありません（レコード 2）"), std::string::npos)
      << fsck.out;
  EXPECT_NE(fsck.out.find("001/rcv0003.txt: rcvlst.yra のどのレコードも指していないファイルです"),
            std::string::npos);
  // Twelve lines are the four fields of three received records and four are the files no record
  // names. The other ten include the part record, which makes 26 in all.
  EXPECT_EQ(std::count(fsck.out.begin(), fsck.out.end(), '\n'), 10 + 12 + 4) << fsck.out;
}

TEST_F(CliTest, FsckComparesTheNumberTableWithTheRegistry) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);  // users 1 to 4
  // Kept so that the table can be put back below with a single entry changed.
  const auto table = ReadFileBytes(office + "/count.yra");
  std::remove((office + "/count.yra").c_str());
  CliRun missing = InOffice("fsck");
  EXPECT_EQ(missing.exit, 1);
  EXPECT_EQ(missing.out, "count.yra: 番号表がありません（利用者は登録されています）\n");

  auto taken = table;
  // The table holds one byte per number, indexed by the number itself: entry 9 is now in use,
  // though the office has only users 1 to 4.
  taken[9] = 1;
  WriteFileBytes(office + "/count.yra", taken);
  auto registry = ReadFileBytes(office + "/regist.yra");
  registry.insert(registry.end(), registry.begin() + 64, registry.begin() + 128);  // user 2 again
  WriteFileBytes(office + "/regist.yra", registry);
  // Compared whole: the restored table must bring no other finding, and the registry is reported
  // before the table.
  EXPECT_EQ(InOffice("fsck").out,
            "regist.yra: 同じ利用者番号のレコードが複数あります: 002\n"
            "count.yra: 番号表で使用中の番号を持つ利用者が登録されていません: 009\n");
}

TEST_F(CliTest, FsckReadsEveryRoomsFiles) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);
  auto as1 = [&](const std::string& args) { return InOffice("--user 1 " + args).exit; };
  ASSERT_EQ(as1("group add 営業 --members 2,3"), 0);
  ASSERT_EQ(as1("status set --date 2030-01-05 --dest 出張 --return 17:00"), 0);
  WriteFileText(office + "/002/login.yra", "");  // user 2 runs, so a message waits for him
  ASSERT_EQ(as1("msg send --to 2 お先に"), 0);
  ASSERT_EQ(as1("chat say やあ"), 0);
  ASSERT_EQ(as1("memo add --title 買い物"), 0);
  // Makes sure a message file is really there; without it the clean result below would say nothing
  // about messages.
  ASSERT_TRUE(PathExists(office + "/002/message.yra"));
  CliRun sound = InOffice("fsck");
  EXPECT_EQ(sound.exit, 0);
  EXPECT_EQ(sound.out, "");

  // A chat member whose number names no user's directory.
  auto members = ReadFileBytes(office + "/cha/user.yra");
  // Taken before the insert: the old record count is the zero-based index of the record about to
  // be added.
  const std::string record = std::to_string(members.size() / 64);
  // Text and integer both say 9, so the missing directory is the only thing left to report.
  const Bytes stranger = Bytes(64).Text(0, "x").Text(21, "009").U16(26, 9);
  members.insert(members.end(), stranger.data().begin(), stranger.data().end());
  WriteFileBytes(office + "/cha/user.yra", members);
  CliRun damaged = InOffice("fsck");
  EXPECT_EQ(damaged.exit, 1);
  EXPECT_EQ(damaged.out,
            "cha/user.yra: 利用者番号 9 のディレクトリがありません（レコード " + record + "）\n");
}

TEST_F(CliTest, SchedulesAddedListedByDayAndExported) {
  ASSERT_EQ(Cli("init '" + office + "'").exit, 0);
  ASSERT_EQ(InOffice("user add 山田太郎").exit, 0);
  auto add = [&](const std::string& args) { return InOffice("--user 1 schedule add " + args); };
  ASSERT_EQ(add("--title '出張 大阪' --start '2026-03-30 09:00' --end '2026-04-02 18:30'").exit, 0);
  ASSERT_EQ(add("--title 朝礼 --start '2026-03-31 08:00' --end '2026-03-31 08:15' --plain").exit, 0);
  auto list = ReadFileBytes(office + "/001/sch/schlst.yra");
  // Two records of 256 bytes, in the order they were added: the trip at 0, the morning meeting at
  // 256.
  ASSERT_EQ(list.size(), 512u);
  EXPECT_EQ(list[256 + 1], 4);  // kind
  EXPECT_EQ(list[2], 2);        // scrambled title
  EXPECT_EQ(list[256 + 2], 0);  // --plain
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&list[256 + 76])), Sjis("朝礼"));

  // Without --day the newest addition comes first, whatever its start.
  EXPECT_EQ(InOffice("--user 1 schedule list").out,
            "2026/03/31 08:00 ～ 2026/03/31 08:15 朝礼\n2026/03/30 09:00 ～ 2026/04/02 18:30 出張 大阪\n");
  // With --day the order is by start, and an entry shows on each day it spans: the trip from 30
  // March to 2 April appears on the 31st but not on 3 April.
  EXPECT_EQ(InOffice("--user 1 schedule list --day 2026-03-31").out,
            "2026/03/30 09:00 ～ 2026/04/02 18:30 出張 大阪\n2026/03/31 08:00 ～ 2026/03/31 08:15 朝礼\n");
  EXPECT_EQ(InOffice("--user 1 schedule list --day 2026-04-03").out, "");

  // The zone is set for this run because the export writes it into DTSTART; - sends the calendar
  // to standard output.
  CliRun ics = InOffice("--user 1 schedule export -", "", "TZ=Asia/Tokyo");
  ASSERT_EQ(ics.exit, 0) << ics.err;
  EXPECT_NE(ics.out.find("SUMMARY:出張 大阪\r\n"), std::string::npos) << ics.out;
  EXPECT_NE(ics.out.find("DTSTART;TZID=Asia/Tokyo:20260330T090000\r\n"), std::string::npos) << ics.out;
  ASSERT_EQ(InOffice("--user 1 schedule export '" + tmp / "out.ics" + "'").exit, 0);
  // As many carriage returns as line feeds: the exported lines end in CR LF.
  EXPECT_EQ(std::count(ics.out.begin(), ics.out.end(), '\n'),
            std::count(ics.out.begin(), ics.out.end(), '\r'));

  // Refused: nothing written.
  for (const char* args :
       {"--title x --start '2026-03-31 10:00' --end '2026-03-31 09:59'",
        "--title '' --start '2026-03-31 10:00' --end '2026-03-31 11:00'",
        "--title 'あいうえおかきくけこさしすせそたちつてとなにぬねのは' --start '2026-03-31 10:00' "
        "--end '2026-03-31 11:00'"}) {
    // Well formed but refused: an end one minute before the start, an empty title, and a title of
    // 26 kana, which is 52 bytes in Shift-JIS.
    EXPECT_EQ(add(args).exit, 1) << args;
  }
  for (const char* args : {"--title x --start '2026-02-29 10:00' --end '2026-03-01 10:00'",
                           "--title x --start '2026-03-01 24:00' --end '2026-03-02 10:00'",
                           "--title x --start 2026-03-01 --end '2026-03-02 10:00'"}) {
    // Not readable as times, hence 2: 2026 is no leap year, 24:00 is out of range, and the last
    // start lacks its time of day.
    EXPECT_EQ(add(args).exit, 2) << args;
  }
  EXPECT_EQ(InOffice("--user 1 schedule list --day 2026-3-32").exit, 2);
  EXPECT_EQ(ReadFileBytes(office + "/001/sch/schlst.yra").size(), 512u);
  EXPECT_EQ(InOffice("fsck").exit, 0);
}

TEST_F(CliTest, SchedulesUpdatedAndDeletedByLine) {
  ASSERT_EQ(Cli("init '" + office + "'").exit, 0);
  ASSERT_EQ(InOffice("user add 山田太郎").exit, 0);
  ASSERT_EQ(
      InOffice(
          "--user 1 schedule add --title 朝礼 --start '2026-03-31 08:00' --end '2026-03-31 08:15' --plain")
          .exit,
      0);
  ASSERT_EQ(
      InOffice("--user 1 schedule add --title 会議 --start '2026-03-31 10:00' --end '2026-03-31 11:00'").exit,
      0);
  const std::string list = office + "/001/sch/schlst.yra";

  // Line 0 is the newest; what is not given stays, and so does plain or scrambled.
  ASSERT_EQ(InOffice("--user 1 schedule update 1 --title 朝会 --end '2026-03-31 08:30'").exit, 0);
  CliRun update = InOffice("--user 1 schedule update 0 --start '2026-03-31 13:00' --end '2026-03-31 14:00'");
  ASSERT_EQ(update.exit, 0) << update.err;
  EXPECT_EQ(InOffice("--user 1 schedule list").out,
            "2026/03/31 13:00 ～ 2026/03/31 14:00 会議\n2026/03/31 08:00 ～ 2026/03/31 08:30 朝会\n");
  auto bytes = ReadFileBytes(list);
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_EQ(bytes[2], 0);        // the plain one stays plain
  EXPECT_EQ(bytes[256 + 2], 2);  // the scrambled one scrambled
  // Byte 36 holds the serial, 1 and 2 in order of adding; an update must not issue a new one.
  EXPECT_EQ(bytes[36], 1);       // serials kept
  EXPECT_EQ(bytes[256 + 36], 2);

  // Refused, nothing written: no such line, an end before the start, a
  // title too long or empty; a malformed time is a usage error.
  for (const char* args :
       {"update 2 --title x", "update -1 --title x", "update x --title x",
        "update 0 --end '2026-03-31 12:59'", "update 0 --title ''",
        "update 0 --title 'あいうえおかきくけこさしすせそたちつてとなにぬねのは'", "delete 2"}) {
    // The end 12:59 is given alone and is checked against the stored start of 13:00. A line
    // argument that is no number also gives 1, not 2.
    EXPECT_EQ(InOffice(std::string("--user 1 schedule ") + args).exit, 1) << args;
  }
  EXPECT_EQ(InOffice("--user 1 schedule update 0 --start '2026-03-31 25:00'").exit, 2);
  EXPECT_EQ(ReadFileBytes(list), bytes);

  ASSERT_EQ(InOffice("--user 1 schedule delete 0").exit, 0);
  EXPECT_EQ(InOffice("--user 1 schedule list").out, "2026/03/31 08:00 ～ 2026/03/31 08:30 朝会\n");
  ASSERT_EQ(InOffice("--user 1 schedule delete 0").exit, 0);
  EXPECT_EQ(InOffice("--user 1 schedule list").out, "");
  EXPECT_EQ(InOffice("fsck").exit, 0);
}

TEST_F(CliTest, DemoUsersHaveSchedules) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);
  for (const char* user : {"1", "2", "3", "4"}) {
    CliRun list = InOffice(std::string("--user ") + user + " schedule list");
    ASSERT_EQ(list.exit, 0) << list.err;
    EXPECT_GE(std::count(list.out.begin(), list.out.end(), '\n'), 2) << user;
  }
}

TEST_F(CliTest, ChatSayMembersAndLog) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);
  // The demo room: the two members shown talking, whom a demo does not
  // start as (users 1 and 2 enter as themselves).
  EXPECT_EQ(InOffice("chat members").out, "鈴木一郎\n高橋美咲\n");
  ASSERT_EQ(InOffice("--user 1 chat say 'お先に'").exit, 0);
  ASSERT_EQ(InOffice("--user 4 chat say 'はい' --handle みさき").exit, 0);
  CliRun log = InOffice("chat log");
  ASSERT_EQ(log.exit, 0) << log.err;
  EXPECT_TRUE(
      log.out.starts_with("鈴木一郎さんが入ってきたよ～。\n高橋美咲さんが入ってきたよ～。\n"
                          "高橋美咲 > おはようございます。\n鈴木一郎 > おはよう。"))
      << log.out;
  EXPECT_TRUE(log.out.ends_with("\n山田太郎 > お先に\nみさき > はい\n")) << log.out;

  // Refused, and nothing written: a line break, an over-long text or handle.
  for (const std::string& bad :
       {std::string("chat say \"$(printf 'a\\nb')\""), "chat say " + std::string(127, 'x'),
        "chat say x --handle " + std::string(21, 'h')}) {
    // The limits are counted in bytes: 127 for the text and 21 for the handle are both too long.
    CliRun r = InOffice("--user 1 " + bad);
    EXPECT_EQ(r.exit, 1) << bad;
    EXPECT_FALSE(r.err.empty()) << bad;
  }
  // The whole log is compared, so a refused line cannot leave even a part of itself behind.
  EXPECT_EQ(InOffice("chat log").out, log.out);
}

TEST_F(CliTest, NetworkDirectoryWithATrailingSeparatorIsTheSame) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);
  for (const char* end : {"/", "\\", "//"}) {
    // Inside single quotes the shell leaves the backslash alone, so the program receives it as
    // typed.
    CliRun list = Cli("--netdir '" + office + end + "' user list");
    EXPECT_EQ(list.exit, 0) << end << list.err;
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 4) << end;
  }
}

TEST_F(CliTest, DamagedDirectoryEntriesEndWithAMessageNeverAnAbort) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);
  const std::string registry = office + "/regist.yra";
  const std::string outside = tmp / "elsewhere.yra";
  // `arrange` runs when the registry path has just been unlinked and puts the damaged entry there;
  // `message` is the text that each command must show for it.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"sparse terabyte",
       [&] {
         WriteFileText(registry, "");
         // Truncating upwards gives a sparse file of 2^40 bytes that takes almost no disk space,
         // while reading it whole would exhaust memory.
         ASSERT_EQ(::truncate(registry.c_str(), int64_t(1) << 40), 0);
       },
       "大きすぎます"},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(registry.c_str(), 0666), 0); }, "通常のファイルではありません"},
      {"link out",
       [&] {
         WriteFileText(outside, "keep");
         ASSERT_EQ(::symlink(outside.c_str(), registry.c_str()), 0);
       },
       "シンボリックリンク"},
  };
  // Read before the loop, since each case replaces the registry.
  const auto saved = ReadFileBytes(registry);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(registry.c_str());
    c.arrange();
    for (const char* command : {"user list", "user who", "user add 新人", "fsck"}) {
      // Opening a FIFO for reading normally blocks until a writer comes, so a command that did not
      // check the file type first would hang here.
      CliRun r = InOffice(command);
      EXPECT_EQ(r.exit, 1) << command;
      // fsck puts its findings on standard output, other commands report on standard error, so
      // both are searched.
      const bool shown = (r.err + r.out).find(c.message) != std::string::npos;
      EXPECT_TRUE(shown) << command << "\n" << r.err << r.out;
    }
  }
  // Even user add, which writes to the registry, must not reach through the link.
  EXPECT_EQ(ReadFileBytes(outside), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  ::unlink(registry.c_str());
  // The last case left a symbolic link here, and opening it for writing would follow it to the
  // outside file; hence the unlink first.
  WriteFileBytes(registry, saved);
}

TEST_F(CliTest, MemoCommandsAreTheMemoPadsButtons) {
  ASSERT_EQ(Cli("init '" + office + "' --demo").exit, 0);
  CliRun demo = InOffice("--user 2 memo list");
  ASSERT_EQ(demo.exit, 0) << demo.err;
  EXPECT_EQ(std::count(demo.out.begin(), demo.out.end(), '\n'), 3);  // every demo user has memos

  WriteFileText(tmp / "text", "一行目\n二行目\n");
  ASSERT_EQ(InOffice("--user 1 memo add --title 電話 --text-file '" + tmp / "text" + "'").exit, 0);
  CliRun list = InOffice("--user 1 memo list");
  ASSERT_EQ(list.exit, 0);
  // Eight bytes: the tab, two kanji of three UTF-8 bytes each, and the line feed.
  EXPECT_EQ(list.out.substr(list.out.find('\t'), 8), "\t電話\n");  // newest first
  EXPECT_EQ(InOffice("--user 1 memo show 0").out, "電話\n一行目\n二行目\n");
  // The first byte gives the number of the memo just added. Padded to four digits it names the
  // text file: 4 becomes mem0004.
  auto number = ReadFileBytes(office + "/001/memonum.yra");
  std::string body =
      "mem" + std::string(4 - std::to_string(number[0]).size(), '0') + std::to_string(number[0]);
  // The stored text is Shift-JIS with CR LF: each line is 6 + 2 bytes, 16 in all.
  EXPECT_EQ(ReadFileBytes(office + "/001/" + body + ".txt").size(), Sjis("一行目\r\n二行目\r\n").size());

  // Updating without a text keeps it; the title alone changes.
  ASSERT_EQ(InOffice("--user 1 memo update 0 --title ''").exit, 0);
  // An update may clear the title, although add refuses an empty one.
  EXPECT_EQ(InOffice("--user 1 memo show 0").out, "\n一行目\n二行目\n");
  ASSERT_EQ(InOffice("--user 1 memo update 0 --title 新 --text-file -", "別\n").exit, 0);
  EXPECT_EQ(InOffice("--user 1 memo show 0").out, "新\n別\n");

  // Refusals write nothing.
  const auto before = ReadFileBytes(office + "/001/memolst.yra");
  CliRun empty = InOffice("--user 1 memo add --title ''");
  EXPECT_EQ(empty.exit, 1);
  EXPECT_EQ(empty.err, "表題がありません\n");
  EXPECT_EQ(InOffice("--user 1 memo add --title " + std::string(51, 'x')).exit, 1);
  EXPECT_EQ(InOffice("--user 1 memo add --title t --text-file '" + tmp / "missing" + "'").exit, 1);
  EXPECT_EQ(InOffice("--user 1 memo show 9").exit, 1);
  EXPECT_EQ(InOffice("--user 1 memo delete 4").exit, 1);
  EXPECT_EQ(ReadFileBytes(office + "/001/memolst.yra"), before);

  ASSERT_EQ(InOffice("--user 1 memo delete 0").exit, 0);
  // The text file goes together with its list entry; fsck would report one left behind.
  EXPECT_FALSE(PathExists(office + "/001/" + body + ".txt"));
  const std::string left = InOffice("--user 1 memo list").out;
  EXPECT_EQ(std::count(left.begin(), left.end(), '\n'), 3);
  EXPECT_EQ(InOffice("fsck").exit, 0);
}

}  // namespace
}  // namespace yoriai::test
