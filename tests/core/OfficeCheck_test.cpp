// The check of every room's files: a damaged file of each room, built byte
// by byte from its format, is reported with its path; the same files whole
// and sound give no report.
#include "check/OfficeCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "Bytes.h"
#include "RecordingPrompt.h"
#include "TempDir.h"

namespace yoriai::test {
namespace {

// The bytes are copied without padding or a terminator, so the file's length is exactly that of
// the text.
std::vector<uint8_t> Of(const std::string& text) { return {text.begin(), text.end()}; }

// A status record of the destination board.
Bytes Status() {
  // A sound 256-byte status; the cases below spoil one field of it at a time. Bytes 75 and 76 are
  // the return time 17:30, so setting byte 75 to 25 gives the reported 25:30. Months count from 0:
  // the 11 at byte 102 is December, and 12 is already refused.
  return Bytes(256)
      .Text(0, Sjis("山田太郎"))
      .Text(21, Sjis("会議"))
      .U8(75, 17)
      .U8(76, 30)
      .Text(78, Sjis("佐藤花子"))
      .U16(100, 126)
      .U8(102, 11)
      .U8(103, 20)
      .U8(104, 9)
      .U8(105, 5)
      .U8(112, 9);
}

// A list record of `kind` owned by user 1, item number 1, title scrambled.
Bytes Listed(int kind) {
  // The number 1 stands at both offset 36 and offset 38. In a schedule the two must agree, so a
  // case that changes only one of them is damage.
  return Bytes(256)
      .U8(1, uint8_t(kind))
      .U8(2, 2)
      .U16(12, 1)
      .Text(14, Sjis("山田太郎"))
      .U16(36, 1)
      .U16(38, 1)
      .Date(40, 0, 5, 9, 20, 11, 126)
      .Text(76, Scrambled(Sjis("打ち合わせ")));
}

// The start is at offset 152 and the end at 170, here 10:00 to 11:00 on the same day. Date takes
// second, minute, hour, day, month and year, so a 60 in its second value is a bad minute.
Bytes Schedule() { return Listed(4).Date(152, 0, 0, 10, 21, 11, 126).Date(170, 0, 0, 11, 21, 11, 126); }

// A member record of the chat room or a mail group.
Bytes Member(const std::string& numberText, int number) {
  // The user number is stored twice, as three-digit text at offset 21 and as a binary value at 26.
  // Passing them separately lets a case make them disagree: "002" with 1, or "1" with 1, where the
  // leading zeros are missing.
  return Bytes(64).Text(0, Sjis("山田")).Text(21, numberText).U16(26, uint16_t(number));
}

// This is the plain form: a heading line with the time and sender, then the body, each ended by CR
// LF. A sound file holds it scrambled, so writing it as it stands is one of the damaged cases.
const std::string kMessage = Sjis("09時05分 山田太郎様からメッセージです\r\nお先に\r\n");

struct Case {
  const char* path;
  std::vector<uint8_t> bytes;
  const char* what;
};

// Each row is sound but for one fault. The bytes 0x81 0x20 are a Shift-JIS lead byte with a trail
// byte that cannot follow it. List records are 256 bytes and member records 64, so 44 or 6 extra
// bytes break the multiple. Record numbers in the reports count from 0: a fault in an appended
// second record is reported as record 1.
std::vector<Case> DamagedFiles() {
  Bytes noTerminator = Status();
  // Bytes 21 to 61 are the whole destination field, 41 bytes. Filling them all leaves no zero byte
  // to end the text.
  for (size_t i = 21; i < 62; ++i) noTerminator.U8(i, 'a');
  // 256 + 10 gives the 266 bytes named in the report.
  Bytes longStatus = Status().Append(Bytes(10));
  return {
      // The destination board.
      {"001/bord.yra", Bytes(255).data(), "長さが 255 バイト"},
      {"001/bord.yra", longStatus.data(), "長さが 266 バイト"},
      {"001/bord.yra", noTerminator.data(), "行き先の終端がありません"},
      {"001/bord.yra", Status().Text(0, "\x81\x20").data(), "名前が Shift-JIS として正しくありません"},
      {"001/bord.yra", Status().U8(75, 25).data(), "戻り時刻 25:30 が時刻ではありません"},
      {"001/bord.yra", Status().U8(116, 0xff).data(), "出発予定 0:-1"},
      {"001/bord.yra", Status().U8(102, 12).data(), "書いた日時"},
      {"001/DST/20301301.yra", Status().data(), "日付（YYYYMMDD.yra）の名前ではありません"},
      {"001/DST/memo.yra", Status().data(), "日付"},
      {"001/DST/20300105.yra", Bytes(100).data(), "長さが 100 バイト"},
      {"dest.yra", Of(Sjis("会議\r\n") + "\x81\r\n"), "2 行目の行き先が Shift-JIS"},
      {"002/dest.yra", Of("\xff\r\n"), "1 行目の行き先"},
      {"002/dest.yra", Of(std::string(256, 'a') + "\r\n"), "1 行目の行き先が長すぎます"},
      // Schedules.
      {"001/sch/schlst.yra", Schedule().Append(Bytes(44)).data(), "倍数ではありません"},
      {"001/sch/schlst.yra", Schedule().U8(1, 3).data(), "種類 3 が範囲外です（レコード 0）"},
      {"001/sch/schlst.yra", Schedule().Append(Schedule().U16(36, 0).U16(38, 0)).data(),
       "番号 0 が範囲外です（レコード 1）"},
      {"001/sch/schlst.yra", Schedule().U16(36, 2).data(), "二つの番号が違います"},
      {"001/sch/schlst.yra", Schedule().U16(12, 1000).data(), "利用者番号 1000"},
      {"001/sch/schlst.yra", Schedule().Date(152, 0, 0, 10, 21, 12, 126).data(),
       "開始の日時が正しくありません"},
      {"001/sch/schlst.yra", Schedule().Date(170, 0, 60, 10, 21, 11, 126).data(), "終了の日時"},
      {"001/sch/schlst.yra", Schedule().Text(76, Scrambled("\x81\x20")).data(),
       "表題（レコード 0）が Shift-JIS"},
      // The chat room.
      {"cha/user.yra", Member("005", 5).data(), "利用者番号 5 のディレクトリがありません"},
      {"cha/user.yra", Member("002", 1).data(), "番号の文字列が番号 1 と合いません"},
      {"cha/user.yra", Member("001", 1).Append(Bytes(6)).data(), "倍数ではありません"},
      {"cha/chat.yra", Of(Scrambled(Sjis("山田 > やあ\r\n山田 > 書きか"))), "CR LF で終わっていません"},
      {"cha/chat.yra", Of(Scrambled("\x81\x20\r\n")), "会話が Shift-JIS"},
      // Instant messages.
      {"002/message.yra", Of(Scrambled(Sjis("25時05分 山田太郎様からメッセージです\r\nお先に\r\n"))),
       "送った時刻"},
      {"002/message.yra", Of(kMessage), "メッセージが Shift-JIS"},  // not scrambled
      {"002/message.yra", Of(Scrambled(kMessage.substr(0, kMessage.size() - 2))), "CR LF で終わっていません"},
      {"002/message.yra", Of(Scrambled(kMessage + "\x81")), "メッセージが Shift-JIS"},
      // Mail: the received and sent lists, counters, attachment lists.
      {"001/rcvlst.yra", Listed(2).Date(58, 0, 0, 25, 1, 0, 126).data(), "開封の日時が正しくありません"},
      {"002/sndlst.yra", Listed(3).data(), "種類 3 が範囲外です（レコード 0）"},
      {"001/rcvnum.yra", {}, "空のカウンタ"},
      {"001/fil0001.lst", Bytes(1024).Text(312, "Z:\\office\\002\\att0001.txt").data(),
       "添付ファイルのパスが保存された添付ファイルを指していません"},
      // The bulletin boards: posts, their counter, read logs and bitmaps.
      {"bbs/bbslst.yra", Listed(2).data(), "種類 2 が範囲外です（レコード 0）"},
      {"bbs/bbslst.yra", Listed(3).Text(76, Scrambled("\x81\x20")).data(), "表題（レコード 0）が Shift-JIS"},
      {"bbs/bbsnum.yra", Of("x"), "カウンタの長さが 1 バイト"},
      {"bbs/bbs0001.chk", Bytes(33).data(), "倍数ではありません"},
      {"bbs/chk0005.chk", Bytes(2001).data(), "既読ファイルが 2001 バイトあります"},
      // The hand-made board list: a board number and a title.
      {"bbs/bbsttl.yra", Bytes(256).U16(36, 1000).Text(76, Sjis("営業")).data(),
       "掲示板番号 1000 が範囲外です"},
      {"bbs/bbsttl.yra", Bytes(256).U16(36, 1).Text(76, "\x82").data(), "表題（レコード 0）が Shift-JIS"},
      // Mail groups.
      {"001/grplst.yra", Listed(0).U16(12, 0).data(), "利用者番号 0 が範囲外です"},
      {"001/grplst.yra", Listed(0).Append(Listed(2)).data(), "種類 2 が範囲外です（レコード 1）"},
      {"001/grp0001.lst", Member("001", 1).Append(Member("999", 999)).data(),
       "利用者番号 999 のディレクトリがありません（レコード 1）"},
      {"001/grp0001.lst", Member("001", 1).Text(0, std::string(21, 'a')).data(), "名前の終端がありません"},
      {"001/grp0001.lst", Member("1", 1).data(), "合いません"},
      // Memos.
      {"001/memolst.yra", Listed(2).data(), "種類 2"},
      {"001/memolst.yra", Listed(3).Date(58, 0, 0, 24, 1, 0, 126).data(), "更新の日時"},
      {"001/memolst.yra", Listed(3).Text(76, std::string(51, 'b')).data(), "表題の終端がありません"},
      {"001/mem0001.txt", Of(Scrambled("\x81\x20")), "メモの本文が Shift-JIS"},
  };
}

class OfficeCheckTest : public ::testing::Test {
 protected:
  TempDir tmp;
  RecordingPrompt prompt;
  // Members are built in the order they are declared, so the prompt and the temporary directory
  // exist before the SharedDir that is made from them.
  SharedDir dir{DefaultEnv(), prompt, tmp.path()};

  // The directories 001 and 002 also stand for the users who exist. Member records for users 1 and
  // 2 are sound because of them, while a number without a directory is reported.
  void SetUp() override {
    MakeDirs(tmp / "001/sch");
    MakeDirs(tmp / "001/DST");
    MakeDirs(tmp / "002");
    MakeDirs(tmp / "cha");
    MakeDirs(tmp / "bbs");
  }
};

TEST_F(OfficeCheckTest, ReportsEachDamagedRoomFileWithItsPath) {
  for (const Case& c : DamagedFiles()) {
    // Every case gets an office of its own, so the single report expected below can come only from
    // the file just written.
    TempDir office;
    for (const char* sub : {"001/sch", "001/DST", "002", "cha", "bbs"}) MakeDirs(office / sub);
    WriteFileBytes(office / c.path, c.bytes);
    SharedDir netDir(DefaultEnv(), prompt, office.path());
    // A member list alone is also one that no group names: that is the
    // item check's, not what this case is about.
    std::vector<FileProblem> problems = CheckOffice(netDir);
    // A file such as grp0001.lst is written without the list that should name it, which would add
    // a second report and break the count.
    std::erase_if(problems, [](const FileProblem& p) {
      return p.what.find("どのレコードも指していない") != std::string::npos;
    });
    // The reports are joined only for the failure text, to show what was found when the count is
    // wrong.
    std::string all;
    for (const FileProblem& p : problems) all += p.path + ": " + p.what + "\n";
    // This has to be an ASSERT: the lines below read problems[0], which does not exist when
    // nothing was reported.
    ASSERT_EQ(problems.size(), 1u) << c.path << " (" << c.what << ")\n" << all;
    EXPECT_EQ(problems[0].path, c.path);
    // The case gives only a fragment of the message, so it is searched for and not compared whole.
    EXPECT_NE(problems[0].what.find(c.what), std::string::npos) << c.what << "\n" << all;
  }
}

TEST_F(OfficeCheckTest, SoundRoomFilesGiveNoReport) {
  // These rows sit at the edges of what is allowed: an all-zero status, the leap day 20240229, a
  // destination list without a final CR LF, a member entered twice and an empty group list. A
  // title is plain where byte 2 is 0 and scrambled where it is 2. Unlike a schedule, a
  // received-mail record may hold different numbers at offsets 36 and 38. Chat lines and messages
  // are scrambled piece by piece and then joined, as separate appends would leave them.
  const std::pair<const char*, std::vector<uint8_t>> files[] = {
      {"001/bord.yra", Bytes(256).data()},  // a status never entered
      {"002/bord.yra", Status().Text(128, Sjis("未定")).data()},
      {"001/DST/20301231.yra", Status().data()},
      {"001/DST/20240229.yra", Status().data()},
      {"dest.yra", Of(Sjis("会議\r\n外出\r\n\r\n"))},
      {"001/dest.yra", Of(Sjis("銀行"))},
      {"001/sch/schlst.yra",
       Schedule().Append(Schedule().U8(2, 0).Text(76, Sjis("休み") + std::string(20, '\0'))).data()},
      {"cha/user.yra", Member("001", 1).Append(Member("002", 2)).Append(Member("001", 1)).data()},
      {"cha/chat.yra",
       Of(Scrambled(Sjis("山田さんが入ってきたよ～。\r\n")) + Scrambled(Sjis("山田 > やあ\r\n")))},
      {"002/message.yra",
       Of(Scrambled(kMessage) +
          Scrambled(Sjis("23時59分 佐藤花子様からメッセージです\r\n一行目\r\n二行目\r\n")))},
      {"bbs/bbsttl.yra", Bytes(256)
                             .U16(36, 1)
                             .Text(76, Sjis("営業"))
                             .Append(Bytes(256).U16(36, 2).U8(2, 2).Text(76, Scrambled(Sjis("総務"))))
                             .data()},
      {"001/rcvlst.yra", Listed(2).Append(Listed(1).U16(38, 2).Date(58, 0, 1, 2, 3, 4, 126)).data()},
      {"bbs/bbslst.yra", Listed(3).data()},
      {"001/grplst.yra", Listed(0).U16(150, 2).Append(Listed(0).U16(36, 2).U16(38, 2)).data()},
      {"001/grp0001.lst", Member("001", 1).Append(Member("002", 2)).data()},
      {"001/grp0002.lst", {}},
      {"001/memolst.yra",
       Listed(3).Append(Listed(3).U16(36, 2).U16(38, 2).Date(58, 0, 1, 2, 3, 4, 126)).data()},
      {"001/mem0001.txt", Of(Scrambled(Sjis("一行目\r\n二行目")))},
  };
  // All the files go into one office, so those that refer to each other are checked together, such
  // as grplst.yra and its two member lists.
  for (const auto& [path, bytes] : files) WriteFileBytes(tmp / path, bytes);
  std::string all;
  for (const FileProblem& p : CheckOffice(dir)) all += p.path + ": " + p.what + "\n";
  // Comparing text instead of a count makes a failure print the path and reason of each unexpected
  // report.
  EXPECT_EQ(all, "");
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(OfficeCheckTest, RoomFileLargerThanItsFormatIsRefusedUnread) {
  // 64 * 1024 + 1 is 65537 bytes, one more than 64 KiB. The content is no valid message either, so
  // a single report about the size shows that the content was not judged.
  WriteFileBytes(tmp / "002/message.yra", std::vector<uint8_t>(64 * 1024 + 1, 'x'));
  const std::vector<FileProblem> problems = CheckOffice(dir);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].path, "002/message.yra");
  EXPECT_NE(problems[0].what.find("大きすぎ"), std::string::npos) << problems[0].what;
}

TEST_F(OfficeCheckTest, RoomDirectoryThatIsALinkIsNotFollowed) {
  TempDir outside;
  // Both files outside are 10 bytes long, which is no whole record. If a link were followed, they
  // would add reports of their own.
  WriteFileBytes(outside / "schlst.yra", Bytes(10).data());
  WriteFileBytes(outside / "user.yra", Bytes(10).data());
  // SetUp made these as real, empty directories. They must go first, because symlink fails when
  // the name already exists.
  ASSERT_EQ(::rmdir((tmp / "001/sch").c_str()), 0);
  ASSERT_EQ(::rmdir((tmp / "cha").c_str()), 0);
  ASSERT_EQ(::symlink(outside.path().c_str(), (tmp / "001/sch").c_str()), 0);
  ASSERT_EQ(::symlink(outside.path().c_str(), (tmp / "cha").c_str()), 0);
  std::string all;
  for (const FileProblem& p : CheckOffice(dir)) all += p.path + ": " + p.what + "\n";
  // The exact comparison allows one report for each link, naming the directory, and nothing about
  // the files behind it.
  EXPECT_EQ(all,
            "001/sch: シンボリックリンクです（ネットワークディレクトリの中のリンクはたどりません）\n"
            "cha: シンボリックリンクです（ネットワークディレクトリの中のリンクはたどりません）\n");
}

}  // namespace
}  // namespace yoriai::test
