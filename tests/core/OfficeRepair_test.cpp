// What a crash or a failed write leaves, found by the office check and mended
// by the repair: item files no record names, leftover temporaries and part
// records at the end of a list go; what cannot be mended with certainty (a
// listed attachment copy that is missing, a file just written) is reported
// and left. Offices are built byte by byte from the formats.
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <map>

#include "Bytes.h"
#include "CliRun.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "check/OfficeCheck.h"

namespace yoriai::test {
namespace {

// A list record of `kind` naming item `item` (offset 38) and sender serial
// `serial` (offset 36), from user 2.
Bytes Record(int kind, int item, int serial = 1) {
  return Bytes(256)
      .U8(1, uint8_t(kind))
      .U8(2, 2)
      .U16(12, 2)
      .Text(14, Sjis("佐藤花子"))
      .U16(36, uint16_t(serial))
      .U16(38, uint16_t(item))
      .Date(40, 0, 5, 9, 20, 11, 126)
      .Text(76, Scrambled(Sjis("見積")));
}

// An attachment list naming stored copies of `box`.
Bytes AttachmentList(const std::string& box, std::initializer_list<const char*> copies) {
  Bytes list;
  for (const char* copy : copies) {
    list.Append(Bytes(1024).Text(1, "C:\\a.txt").Text(312, "Z:\\office\\" + box + "\\" + copy));
  }
  return list;
}

class OfficeRepairTest : public ::testing::Test {
 protected:
  OfficeRepairTest() {
    env.now = std::time(nullptr);
    for (const char* d : {"001", "002", "bbs"}) MakeDirs(tmp / d);
  }

  // A file written an hour ago, old enough to be nobody's work in progress.
  void Old(const std::string& rel, const std::vector<uint8_t>& bytes) {
    WriteFileBytes(tmp / rel, bytes);
    struct utimbuf t {
      env.now - 3600, env.now - 3600
    };
    ASSERT_EQ(utime((tmp / rel).c_str(), &t), 0);
  }

  std::map<std::string, std::string> Found(const std::vector<FileProblem>& problems) {
    std::map<std::string, std::string> found;
    for (const FileProblem& p : problems) found[p.path] += p.what + (p.repaired ? " [mended]" : "") + "\n";
    return found;
  }

  TempDir tmp;
  FaultEnv env;
  RecordingPrompt prompt;
  SharedDir dir{env, prompt, tmp.path()};
};

TEST_F(OfficeRepairTest, UnnamedItemFilesLeftoversAndPartRecordsAreMendedAndNothingListedIsTouched) {
  // Received mail 1 with its body and attachment; mail 2's files were
  // written but its record never was; a part record ends the list.
  const Bytes received = Record(2, 1).Append(Bytes(100).U8(1, 2));
  Old("001/rcvlst.yra", received.data());
  Old("001/rcv0001.txt", {'a'});
  Old("001/fil0001.lst", AttachmentList("001", {"att0001.txt"}).data());
  Old("001/att0001.txt", {'x'});
  Old("001/rcv0002.txt", {'b'});
  Old("001/fil0002.lst", AttachmentList("001", {"att0002.txt"}).data());
  Old("001/att0002.txt", {'y'});
  Old("001/att0003.doc", {'z'});  // named by no list at all
  // The sender's copy of mail 1; a sent body whose record never came.
  Old("002/sndlst.yra", Record(2, 1, 1).data());
  Old("002/snd0001.txt", {'a'});
  Old("002/snd0004.txt", {'c'});
  // A memo, a group and a post with their files, and one of each unnamed.
  Old("001/memolst.yra", Record(3, 1).data());
  Old("001/mem0001.txt", {'m'});
  Old("001/mem0002.txt", {'n'});
  Old("001/grplst.yra", Record(0, 1).data());
  Old("001/grp0001.lst", {});
  Old("001/grp0003.lst", {});
  Old("bbs/bbslst.yra", Record(3, 1).data());
  Old("bbs/bbs0001.txt", {'p'});
  Old("bbs/bbs0001.chk", {});
  Old("bbs/bbs0002.txt", {'q'});
  Old("bbs/bbs0002.chk", {});
  Old("001/~yra0badcafe.tmp", {'t'});
  // A counter a copy stopped drawing from before its first number; one
  // that holds a number.
  Old("001/grpnum.yra", {});
  Old("001/rcvnum.yra", {1, 0});
  // The chat room's member file, appended to by every entering member.
  MakeDirs(tmp / "cha");
  Old("cha/user.yra", Bytes(64).Text(0, Sjis("山田")).Text(21, "001").U16(26, 1).Append(Bytes(20)).data());

  const auto before = Found(CheckOffice(dir));
  for (const char* orphan : {"001/rcv0002.txt", "001/fil0002.lst", "001/att0003.doc", "002/snd0004.txt",
                             "001/mem0002.txt", "001/grp0003.lst", "bbs/bbs0002.txt", "bbs/bbs0002.chk"}) {
    EXPECT_NE(before.count(orphan), 0u) << orphan;
  }
  // Named by an unnamed list: unnamed only once that list is gone.
  EXPECT_EQ(before.count("001/att0002.txt"), 0u);
  EXPECT_NE(before.at("001/rcvlst.yra").find("追加の途中"), std::string::npos);
  EXPECT_NE(before.count("001/~yra0badcafe.tmp"), 0u);
  EXPECT_NE(before.count("001/grpnum.yra"), 0u);
  EXPECT_EQ(before.count("001/rcvnum.yra"), 0u);
  for (const char* named : {"001/rcv0001.txt", "001/fil0001.lst", "001/att0001.txt", "002/snd0001.txt",
                            "001/mem0001.txt", "001/grp0001.lst", "bbs/bbs0001.txt", "bbs/bbs0001.chk"}) {
    EXPECT_EQ(before.count(named), 0u) << named << ": " << before.at(named);
  }

  for (const FileProblem& p : RepairOffice(dir)) EXPECT_TRUE(p.repaired) << p.path << ": " << p.what;
  for (const char* gone : {"001/rcv0002.txt", "001/fil0002.lst", "001/att0002.txt", "001/att0003.doc",
                           "002/snd0004.txt", "001/mem0002.txt", "001/grp0003.lst", "bbs/bbs0002.txt",
                           "bbs/bbs0002.chk", "001/~yra0badcafe.tmp", "001/grpnum.yra"}) {
    EXPECT_FALSE(PathExists(tmp / gone)) << gone;
  }
  EXPECT_EQ(ReadFileBytes(tmp / "001/rcvlst.yra"), Record(2, 1).data());
  EXPECT_EQ(ReadFileBytes(tmp / "cha/user.yra").size(), 64u);
  EXPECT_EQ(ReadFileBytes(tmp / "001/rcvnum.yra"), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(ReadFileBytes(tmp / "001/att0001.txt"), std::vector<uint8_t>{'x'});
  EXPECT_EQ(ReadFileBytes(tmp / "bbs/bbs0001.txt"), std::vector<uint8_t>{'p'});
  EXPECT_TRUE(CheckOffice(dir).empty()) << Found(CheckOffice(dir)).begin()->second;
}

TEST_F(OfficeRepairTest, WhatCannotBeMendedWithCertaintyIsReportedAndLeft) {
  Old("001/rcvlst.yra", Record(2, 1).Append(Record(2, 5)).data());
  // Listed attachment copies that are missing: mail 1's own list, and a
  // post's. A sent copy's list names the recipient's copies, which his
  // deletion removes, so it is not held to them.
  Old("001/fil0001.lst", AttachmentList("001", {"att0007.txt"}).data());
  Old("bbs/bbslst.yra", Record(3, 2).data());
  Old("bbs/fil0002.lst", AttachmentList("bbs", {"att0001.txt"}).data());
  Old("002/sndlst.yra", Record(2, 1, 3).data());
  Old("002/sfl0003.lst", AttachmentList("001", {"att0008.txt"}).data());
  // Just written and named by nothing: maybe an item another copy is
  // writing right now.
  WriteFileBytes(tmp / "001/rcv0009.txt", {'w'});
  // A partial record in a file that is rewritten whole, not appended.
  Old("001/grplst.yra", Record(0, 1).data());
  Old("001/grp0001.lst", std::vector<uint8_t>(70, 0));

  const std::vector<FileProblem> problems = RepairOffice(dir);
  const auto found = Found(problems);
  EXPECT_NE(found.at("001/fil0001.lst").find("添付ファイル att0007.txt がありません"), std::string::npos);
  EXPECT_NE(found.at("bbs/fil0002.lst").find("添付ファイル att0001.txt がありません"), std::string::npos);
  EXPECT_EQ(found.count("002/sfl0003.lst"), 0u) << found.at("002/sfl0003.lst");
  EXPECT_NE(found.at("001/rcv0009.txt").find("書き込み中"), std::string::npos);
  EXPECT_NE(found.at("001/grp0001.lst").find("ファイルの形式が違います"), std::string::npos);
  for (const FileProblem& p : problems) {
    EXPECT_EQ(p.repair, Repair::kNone) << p.path << ": " << p.what;
    EXPECT_FALSE(p.repaired) << p.path;
  }
  EXPECT_TRUE(PathExists(tmp / "001/rcv0009.txt"));
  EXPECT_EQ(ReadFileBytes(tmp / "001/grp0001.lst").size(), 70u);
}

TEST_F(OfficeRepairTest, RemovalThatFailsIsToldAsNotMended) {
  Old("001/rcvlst.yra", {});
  Old("001/rcv0002.txt", {'b'});
  env.unlinkFault = [](const std::string& path) {
    return path.find("rcv0002") != std::string::npos ? EIO : 0;
  };
  const std::vector<FileProblem> problems = RepairOffice(dir);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].repair, Repair::kRemoveFile);
  EXPECT_FALSE(problems[0].repaired);
  EXPECT_TRUE(PathExists(tmp / "001/rcv0002.txt"));
}

TEST_F(OfficeRepairTest, CliRepairSaysWhatItRemovedAndWhatItLeft) {
  const std::string office = tmp.path();
  WriteFileBytes(tmp / "regist.yra", {});
  Old("001/rcvlst.yra", Record(2, 1).Append(Bytes(10)).data());
  Old("001/rcv0003.txt", {'b'});
  auto run = [&](const std::string& args) { return RunCliAs(tmp, office, 1, args); };
  // fsck reports and changes nothing.
  CliResult check = run("fsck");
  EXPECT_EQ(check.exit, 1);
  EXPECT_NE(check.out.find("001/rcv0003.txt: rcvlst.yra のどのレコードも指していないファイルです\n"),
            std::string::npos)
      << check.out;
  EXPECT_TRUE(PathExists(tmp / "001/rcv0003.txt"));

  CliResult repair = run("fsck --repair");
  EXPECT_EQ(repair.exit, 0) << repair.out << repair.err;
  EXPECT_NE(repair.out.find("001/rcv0003.txt: 削除しました\n"), std::string::npos) << repair.out;
  EXPECT_NE(repair.out.find("001/rcvlst.yra: 最後の不完全なレコードを切り詰めました\n"), std::string::npos);
  EXPECT_FALSE(PathExists(tmp / "001/rcv0003.txt"));
  EXPECT_EQ(run("fsck").exit, 0);

  // What it cannot mend keeps the exit at 1 and says so.
  Old("001/fil0001.lst", AttachmentList("001", {"att0001.txt"}).data());
  repair = run("fsck --repair");
  EXPECT_EQ(repair.exit, 1);
  EXPECT_NE(repair.out.find(
                "att0001.txt がありません（レコード 0）（確実には修復できないので、そのままにしました）"),
            std::string::npos)
      << repair.out;
}

}  // namespace
}  // namespace yoriai::test
