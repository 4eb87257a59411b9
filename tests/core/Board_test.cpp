/*
 * Checks the status board, from the bytes of a 256-byte record up to the listed rows, and the
 * destination lists. A person's directory holds the current status in bord.yra and, under DST,
 * statuses entered ahead in files named by their day. Whoever reads or changes today's status
 * first moves today's dated entry over a bord.yra that is stale, damaged or missing, and several
 * tests turn on that step. The Board fixture fixes the clock and sets file times by hand, so that
 * "today" does not depend on when the tests run. Faults set on its FaultEnv make opening, writing,
 * flushing or renaming fail.
 */
#include <gtest/gtest.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "TimeZone.h"
#include "UserRecordBytes.h"
#include "board/BoardListing.h"
#include "board/Destinations.h"
#include "board/StatusFiles.h"

using namespace yoriai;
using test::Sjis;

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// 2026-03-10 12:00 in Japan, where the tests keep their clock.
constexpr time_t kNow = 1773111600;
// Noon of 9 March; the zone has no summer time, so 86400 seconds are exactly one calendar day.
constexpr time_t kYesterday = kNow - 86400;
// Must stay the day of kNow in Japan. The tests also spell it out in file names such as
// 20260310.yra, so all of these change together.
const Date kToday{year(2026), month(3), day(10)};
const Date kTomorrow{year(2026), month(3), day(11)};

// A status record written from the format: name, destination, return time,
// writer, time written, arrival, departure, free text.
test::Bytes StatusBytes(const std::string& name, const std::string& dest, int backH, int backM,
                        const std::string& free = {}) {
  // Minus one is stored as 0xFF by the casts and comes back as -1 when decoded, so a return time
  // of {15, -1} survives the trip.
  test::Bytes b(256);
  b.Text(0, name).Text(21, dest).U8(75, uint8_t(backH)).U8(76, uint8_t(backM));
  // The year counts from 1900 and the month from 0, so 126, 2, 9 is 9 March 2026, followed by
  // 17:45:30. A row shows it as " 3/ 9 17:45".
  b.Text(78, Sjis("記入者")).U16(100, 126).U8(102, 2).U8(103, 9).U8(104, 17).U8(105, 45).U8(106, 30);
  b.U8(112, 9).U8(113, 0).U8(115, 18).U8(116, 30).Text(128, free);
  return b;
}

// Sorted because a directory iterator gives no fixed order. Subdirectories are listed too, which
// is how a DST made by mistake would be noticed.
std::vector<std::string> FileNames(const std::string& dirPath) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dirPath)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Two people's directories exist from the start, but neither a display list nor a status; each
// test writes what it needs, so the empty cases can be tested as well.
class Board : public ::testing::Test {
 protected:
  Board() {
    env.now = kNow;
    test::MakeDirs(tmp / "001");
    test::MakeDirs(tmp / "002");
  }

  // Sets the file's time because that decides whether a status is today's. The written time inside
  // the record does not: StatusBytes puts 9 March in each one, and a file stamped kNow - 60 still
  // counts as today's.
  void WriteStatus(const std::string& relPath, const test::Bytes& bytes, time_t when) {
    const std::string path = tmp / relPath;
    test::WriteFileBytes(path, bytes.data());
    const timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
  }
  // The display list in 001 names who appears on that person's board, and in which order.
  void WriteDisplayList() {
    test::Bytes list = test::UserRecordBytes(Sjis("山田"), "001", 1);
    list.Append(test::UserRecordBytes(Sjis("佐藤"), "002", 2));
    test::WriteFileBytes(tmp / "001/regist.yra", list.data());
  }
  // Row 0 is the header, so 山田 is at index 1 and 佐藤 at 2. Listing is not a plain read: it may
  // promote a dated entry, so calling this can change the files.
  std::vector<std::string> Rows() {
    std::vector<std::string> texts;
    for (const auto& r : ListBoard(dir, "001")) texts.push_back(r.text);
    return texts;
  }

  // Days and clock times are worked out in local time. In UTC kNow would be 03:00, and the 12:00
  // stamp expected of MarkPresent would not match.
  test::TimeZone zone{"JST-9"};
  test::TempDir tmp;
  test::FaultEnv env;
  test::RecordingPrompt prompt;
  // Declared last because it works on env, prompt and the path of tmp, and members are built in
  // the order they are declared. Faults set on env later in a test still reach it.
  SharedDir dir{env, prompt, tmp.path()};
};

TEST_F(Board, RecordFieldsAtTheirOffsetsAndOtherBytesKept) {
  test::Bytes b = StatusBytes(Sjis("山田"), Sjis("会議室"), 15, -1, Sjis("未定"));
  // Decoding has to carry this byte along, or the comparison of the whole encoded record below
  // fails.
  b.U8(200, 0x5A);  // outside every field
  BoardRecord r = DecodeBoardRecord(std::span<const uint8_t, 256>(b.data().data(), 256));
  EXPECT_EQ(r.name, Sjis("山田"));
  EXPECT_EQ(r.destination, Sjis("会議室"));
  EXPECT_EQ(r.returnTime, (ClockTime{15, -1}));
  EXPECT_EQ(r.writer, Sjis("記入者"));
  EXPECT_EQ(r.written, (WrittenTime{126, 2, 9, 17, 45, 30}));
  EXPECT_EQ(r.arrival, (ClockTime{9, 0}));
  EXPECT_EQ(r.departure, (ClockTime{18, 30}));
  EXPECT_EQ(r.freeText, Sjis("未定"));
  auto encoded = EncodeBoardRecord(r);
  EXPECT_EQ(std::vector<uint8_t>(encoded.begin(), encoded.end()), b.data());

  // A record that was never decoded, so there are no earlier bytes for the encoder to keep.
  BoardRecord fresh;
  fresh.name = Sjis("山田");
  fresh.destination = std::string(50, 'x');  // cut to the field
  auto made = EncodeBoardRecord(fresh);
  EXPECT_EQ(DecodeBoardRecord(made).destination, std::string(40, 'x'));
  // The destination starts at 21 and holds 40 bytes, so 61 is the byte just after it and must stay
  // zero to end the text.
  EXPECT_EQ(made[61], 0);
}

TEST_F(Board, RowsOfBothFormats) {
  struct Case {
    test::Bytes bytes;
    // Free text takes the column of the return time: with 直帰 set, 15時30分 is not shown.
    std::string row;
  } cases[] = {
      {StatusBytes(Sjis("山田"), Sjis("外出"), 15, 30),
       Sjis("山田\t外出\t15時30分\t 9時 0分\t18時30分\t 3/ 9 17:45\t記入者")},
      {StatusBytes(Sjis("山田"), Sjis("外出"), 15, 30, Sjis("直帰")),
       Sjis("山田\t外出\t直帰\t 9時 0分\t18時30分\t 3/ 9 17:45\t記入者")},
      // 40-byte destinations show their first 30 bytes, never half a character.
      {StatusBytes(Sjis("山田"), std::string(28, 'a') + Sjis("東京都") + "bbbbbb", 0, 0),
       Sjis("山田\t") + std::string(28, 'a') + Sjis("東\t 0時 0分\t 9時 0分\t18時30分\t 3/ 9 17:45\t記入者")},
      {StatusBytes(Sjis("山田"), std::string(29, 'a') + Sjis("東京都") + "bbbbb", 0, 0),
       Sjis("山田\t") + std::string(29, 'a') + Sjis("\t 0時 0分\t 9時 0分\t18時30分\t 3/ 9 17:45\t記入者")},
  };
  // The cut at 30 bytes in numbers: 28 letters and the two bytes of 東 fill it exactly, while after
  // 29 letters 東 would end at 31 and is left out whole.
  for (const auto& c : cases) {
    BoardRecord r = DecodeBoardRecord(std::span<const uint8_t, 256>(c.bytes.data().data(), 256));
    EXPECT_EQ(FormatBoardRow(r), c.row);
  }

  const std::string row = Sjis("山田\t外出\t15時30分\t 9時 0分\t18時30分\t 3/ 9 17:45\t記入者");
  EXPECT_EQ(BoardRowLines(row, kBoardOneLine), std::vector<std::string>{row});
  // In two-line mode the destination leaves its column and goes on a second line behind a tab; the
  // other columns keep their order.
  EXPECT_EQ(BoardRowLines(row, kBoardTwoLines),
            (std::vector<std::string>{Sjis("山田\t15時30分\t 9時 0分\t18時30分\t 3/ 9 17:45\t記入者"),
                                      Sjis("\t外出")}));
  // There are two modes, so two steps lead back to the start. A number that is no mode, such as 7,
  // leads to one line.
  EXPECT_EQ(NextBoardMode(NextBoardMode(kBoardTwoLines)), kBoardTwoLines);
  EXPECT_EQ(NextBoardMode(7), kBoardOneLine);
}

TEST_F(Board, ListingShowsHeaderAndMissingStatus) {
  // Without a display list the board is the header alone.
  EXPECT_EQ(Rows(),
            std::vector<std::string>{Sjis("名前\t行先\t戻り時間\t出社予定\t退社予定\t記入日時\t記入者")});
  WriteDisplayList();
  WriteStatus("001/bord.yra", StatusBytes(Sjis("山田"), Sjis("外出"), 15, 30), kNow - 60);
  WriteStatus("002/bord.yra", test::Bytes(100), kNow - 60);  // damaged: a short record
  auto rows = ListBoard(dir, "001");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].numberText, "000");
  EXPECT_EQ(rows[1].numberText, "001");
  // The name comes from the display list, as the short record gives none. Its zeroed written time
  // shows as " 1/ 0" because the month is printed plus one and the day as it is.
  EXPECT_EQ(rows[2].text,
            Sjis("佐藤\t行き先データがありません\t 0時 0分\t 0時 0分\t 0時 0分\t 1/ 0  0: 0\t"));
  // A missing file must give the same row as a damaged one.
  std::remove((tmp / "002/bord.yra").c_str());
  EXPECT_EQ(Rows()[2], rows[2].text);
}

TEST_F(Board, AdvanceStatusBecomesCurrentOnItsDay) {
  WriteDisplayList();
  test::MakeDirs(tmp / "001/DST");
  test::MakeDirs(tmp / "002/DST");
  const test::Bytes advance = StatusBytes(Sjis("山田"), Sjis("出張"), 17, 0);

  // Yesterday's bord.yra and an advance entry for today: promoted.
  WriteStatus("001/bord.yra", StatusBytes(Sjis("山田"), Sjis("昨日"), 0, 0), kYesterday);
  // Older than bord.yra by an hour and promoted all the same: what counts is that bord.yra is not
  // from today, not which file is newer.
  WriteStatus("001/DST/20260310.yra", advance, kYesterday - 3600);
  // No bord.yra at all: promoted too.
  const test::Bytes sato = StatusBytes(Sjis("佐藤"), Sjis("研修"), 17, 0);
  WriteStatus("002/DST/20260310.yra", sato, kYesterday);
  // One listing makes both promotions. The bytes must arrive unchanged in bord.yra, and the dated
  // file must go, or it would be taken again another time.
  auto rows = Rows();
  EXPECT_NE(rows[1].find(Sjis("出張")), std::string::npos);
  EXPECT_EQ(test::ReadFileBytes(tmp / "001/bord.yra"), advance.data());
  EXPECT_FALSE(test::PathExists(tmp / "001/DST/20260310.yra"));
  EXPECT_NE(rows[2].find(Sjis("研修")), std::string::npos);
  EXPECT_EQ(test::ReadFileBytes(tmp / "002/bord.yra"), sato.data());
  EXPECT_FALSE(test::PathExists(tmp / "002/DST/20260310.yra"));

  // A damaged advance entry is left where it is for a look.
  WriteStatus("002/bord.yra", StatusBytes(Sjis("佐藤"), Sjis("昨日"), 0, 0), kYesterday);
  // At 100 bytes the entry is no whole record, so yesterday's status goes on being shown.
  WriteStatus("002/DST/20260310.yra", test::Bytes(100), kYesterday);
  EXPECT_NE(Rows()[2].find(Sjis("昨日")), std::string::npos);
  EXPECT_EQ(test::ReadFileBytes(tmp / "002/DST/20260310.yra").size(), 100u);

  // bord.yra written today: it stands, the advance entry stays.
  WriteStatus("001/bord.yra", StatusBytes(Sjis("山田"), Sjis("本日"), 0, 0), kNow - 60);
  WriteStatus("001/DST/20260310.yra", advance, kYesterday);
  EXPECT_NE(Rows()[1].find(Sjis("本日")), std::string::npos);
  EXPECT_TRUE(test::PathExists(tmp / "001/DST/20260310.yra"));
}

TEST_F(Board, PromotionNeverReplacesAStatusEnteredMeanwhile) {
  WriteDisplayList();
  test::MakeDirs(tmp / "001/DST");
  WriteStatus("001/bord.yra", StatusBytes(Sjis("山田"), Sjis("昨日"), 0, 0), kYesterday);
  WriteStatus("001/DST/20260310.yra", StatusBytes(Sjis("山田"), Sjis("出張"), 0, 0), kYesterday);
  // Another copy enters today's status just after this one found bord.yra
  // stale, as the promotion opens it.
  const test::Bytes entered = StatusBytes(Sjis("山田"), Sjis("本日"), 0, 0);
  // The fault hook serves here as a moment to act: it runs as a file is opened, and returning 0
  // lets the open go ahead. The first open of bord.yra is the look that finds it stale, the second
  // belongs to the promotion, so the new status lands exactly between the two.
  int opens = 0;
  env.openFault = [&](const std::string& p) {
    if (p.ends_with("001/bord.yra") && ++opens == 2) test::WriteFileBytes(p, entered.data());
    return 0;
  };
  EXPECT_NE(Rows()[1].find(Sjis("本日")), std::string::npos);
  EXPECT_EQ(test::ReadFileBytes(tmp / "001/bord.yra"), entered.data());
  // The dated entry was not used, so it must not be removed either.
  EXPECT_TRUE(test::PathExists(tmp / "001/DST/20260310.yra"));
}

TEST_F(Board, TodayWritesTheCurrentFileOtherDaysTheDatedOne) {
  BoardRecord r;
  r.name = Sjis("山田");
  r.destination = Sjis("外出");
  // The directory DST does not exist yet; saving for another day makes it.
  EXPECT_TRUE(SaveBoardRecord(dir, "001", kTomorrow, r));
  EXPECT_TRUE(test::PathExists(tmp / "001/DST/20260311.yra"));
  EXPECT_FALSE(test::PathExists(tmp / "001/bord.yra"));

  BoardRecord loaded;
  EXPECT_TRUE(LoadBoardRecord(dir, "001", Sjis("山田"), kTomorrow, loaded));
  EXPECT_EQ(loaded.destination, Sjis("外出"));
  // A load that finds nothing returns false but still fills the record: the name is the one asked
  // for and the rest is cleared, so 外出 from the load before does not linger.
  EXPECT_FALSE(LoadBoardRecord(dir, "001", Sjis("山田"), kToday, loaded));
  EXPECT_EQ(loaded.name, Sjis("山田"));
  EXPECT_EQ(loaded.destination, "");

  EXPECT_TRUE(SaveBoardRecord(dir, "001", kToday, r));
  EXPECT_EQ(test::ReadFileBytes(tmp / "001/bord.yra").size(), 256u);
  EXPECT_TRUE(prompt.messages.empty());
}

// Reading makes no directory: the board of yesterday's statuses, a look at
// another day, and today's change of a stale status leave DST missing; only
// a status written for another day makes it.
TEST_F(Board, ReadsCreateNoDirectory) {
  WriteDisplayList();
  WriteStatus("001/bord.yra", StatusBytes(Sjis("山田"), Sjis("昨日"), 0, 0), kYesterday);
  // Yesterday's status makes the listing look for a dated entry, here in a DST that is not there.
  EXPECT_NE(Rows()[1].find(Sjis("昨日")), std::string::npos);
  BoardRecord r;
  EXPECT_FALSE(LoadBoardRecord(dir, "002", Sjis("佐藤"), kTomorrow, r));
  EXPECT_EQ(r.name, Sjis("佐藤"));
  EXPECT_TRUE(MarkPresent(dir, "001", Sjis("山田"), Sjis("山田")));
  // The whole listing is compared, so a new directory or a forgotten temporary file would fail
  // this.
  EXPECT_EQ(FileNames(tmp / "001"), (std::vector<std::string>{"bord.yra", "regist.yra"}));
  EXPECT_EQ(FileNames(tmp / "002"), std::vector<std::string>{});
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_TRUE(SaveBoardRecord(dir, "002", kTomorrow, r));
  EXPECT_TRUE(test::PathExists(tmp / "002/DST/20260311.yra"));
}

TEST_F(Board, SaveFailuresAreTold) {
  BoardRecord r;
  // Three different failures, each with its own fault and one message: the file cannot be opened,
  // the 256 bytes run out of room after 10, and the directory name leads out of the office.
  env.openFault = [](const std::string& p) { return p.ends_with("bord.yra") ? EACCES : 0; };
  EXPECT_FALSE(SaveBoardRecord(dir, "001", kToday, r));
  env.openFault = nullptr;
  env.writeBudget = 10;
  EXPECT_FALSE(SaveBoardRecord(dir, "001", kToday, r));
  // A budget of -1 means no limit, so the last save fails for its path alone.
  env.writeBudget = -1;
  const bool outsideBefore = test::PathExists(tmp / "../x");  // another program's file, maybe
  EXPECT_FALSE(SaveBoardRecord(dir, "../x", kToday, r));      // a damaged number text names no path
  ASSERT_EQ(prompt.messages.size(), 3u);
  EXPECT_EQ(prompt.messages[0], tmp / "001/bord.yra" + " ファイルを保存できません。");
  EXPECT_EQ(prompt.messages[1], tmp / "001/bord.yra" + " ファイルへの書き込み時にエラーが発生しました。");
  EXPECT_NE(prompt.messages[2].find("ファイルを保存できません。"), std::string::npos);
  EXPECT_EQ(test::PathExists(tmp / "../x"), outsideBefore);
}

TEST_F(Board, PresentKeepsTheTimesAndStampsTheWriter) {
  // No dated entry exists for today, so yesterday's status is what MarkPresent starts from; the
  // arrival and departure checked below come from it.
  WriteStatus("002/bord.yra", StatusBytes(Sjis("佐藤"), Sjis("外出"), 15, 30, Sjis("直帰")), kYesterday);
  EXPECT_TRUE(MarkPresent(dir, "002", Sjis("佐藤"), Sjis("山田")));
  BoardRecord r;
  ASSERT_TRUE(LoadBoardRecord(dir, "002", Sjis("佐藤"), kToday, r));
  EXPECT_EQ(r.destination, Sjis("在席"));
  EXPECT_EQ(r.freeText, "");
  EXPECT_EQ(r.returnTime, (ClockTime{0, 0}));
  EXPECT_EQ(r.arrival, (ClockTime{9, 0}));
  EXPECT_EQ(r.departure, (ClockTime{18, 30}));
  // The writer is the last argument, the one who made the change, not the person whose status it
  // is.
  EXPECT_EQ(r.writer, Sjis("山田"));
  EXPECT_EQ(r.written, (WrittenTime{126, 2, 10, 12, 0, 0}));

  // Nobody's status yet: a record with the person's name.
  EXPECT_TRUE(MarkPresent(dir, "001", Sjis("山田"), Sjis("山田")));
  // Asked for under another name on purpose: 山田 can then come only from the saved file, not from
  // the name a load fills in.
  ASSERT_TRUE(LoadBoardRecord(dir, "001", Sjis("?"), kToday, r));
  EXPECT_EQ(r.name, Sjis("山田"));
}

TEST(Destinations, LinesByTheReadersRules) {
  struct Case {
    std::string bytes;
    // An entry holds at most 255 bytes: 300 letters are cut to 255, and after 254 the two-byte あ
    // would need 256, so it is dropped whole. Text after the last CR LF still counts as an entry,
    // an empty line gives an empty one, and an empty file gives none.
    std::vector<std::string> entries;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\nb\r\n", {"b"}},  // an LF drops what was collected
      {"a\r\nb\n", {"a"}},
      {"", {}},
      {std::string(300, 'x') + "\r\ny", {std::string(255, 'x'), "y"}},
      {std::string(254, 'x') + Sjis("あ") + "\r\n", {std::string(254, 'x')}},  // no half character
  };
  // Only the first 20 bytes go into the message, as some cases run to hundreds.
  for (const auto& c : cases) EXPECT_EQ(ParseDestinations(c.bytes), c.entries) << c.bytes.substr(0, 20);
}

TEST(Destinations, PersonalListWrittenWithCrLf) {
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  test::MakeDirs(tmp / "001");
  std::vector<std::string> got;
  // A missing list is reported by false, before anything has been saved.
  EXPECT_FALSE(LoadDestinations(dir, PersonalDestinationsPath(dir, "001"), got));
  ASSERT_TRUE(SaveDestinations(dir, "001", {Sjis("会議室"), "B"}).ok());
  // The last entry gets its CR LF too.
  EXPECT_EQ(test::ReadText(tmp / "001/dest.yra"), Sjis("会議室") + "\r\nB\r\n");
  EXPECT_TRUE(LoadDestinations(dir, PersonalDestinationsPath(dir, "001"), got));
  EXPECT_EQ(got, (std::vector<std::string>{Sjis("会議室"), "B"}));
}

}  // namespace

// Every reader of today's status takes the advance entry first: the entry
// dialog's load, the present action and a change (the CLI's status set),
// whether bord.yra is from yesterday, cut short or missing.
TEST_F(Board, EveryReaderOfTodayPromotesTheAdvanceEntry) {
  // The arrival of 9:00 and return of 17:00 in this entry are what the checks at the end of the
  // loop look for.
  const test::Bytes advance = StatusBytes(Sjis("佐藤"), Sjis("出張"), 17, 0);
  struct Current {
    const char* what;
    // No value means no file at all, which differs from the empty file of "cut short".
    std::optional<test::Bytes> bytes;
  };
  const Current currents[] = {{"yesterday's", StatusBytes(Sjis("佐藤"), Sjis("昨日"), 0, 0)},
                              {"cut short", test::Bytes(0)},
                              {"missing", std::nullopt}};
  // Each way of reading returns the record it ends up with, so one set of checks in the loop
  // serves all three.
  const std::vector<std::pair<const char*, std::function<BoardRecord()>>> readers = {
      {"load",
       [&] {
         BoardRecord r;
         EXPECT_TRUE(LoadBoardRecord(dir, "002", Sjis("佐藤"), kToday, r));
         return r;
       }},
      {"present",
       [&] {
         EXPECT_TRUE(MarkPresent(dir, "002", Sjis("佐藤"), Sjis("山田")));
         BoardRecord r;
         EXPECT_TRUE(LoadBoardRecord(dir, "002", Sjis("佐藤"), kToday, r));
         // MarkPresent replaces the destination, so 出張 cannot show that the entry was taken; the
         // arrival it keeps and the vanished dated file do.
         EXPECT_EQ(r.destination, Sjis("在席"));
         return r;
       }},
      {"change",
       [&] {
         EXPECT_TRUE(ChangeBoardRecord(dir, "002", Sjis("佐藤"), kToday, [](BoardRecord& r) {
           r.arrival = {10, 0};
         }));
         BoardRecord r;
         EXPECT_TRUE(LoadBoardRecord(dir, "002", Sjis("佐藤"), kToday, r));
         EXPECT_EQ(r.destination, Sjis("出張"));
         EXPECT_EQ(r.arrival, (ClockTime{10, 0}));
         // Puts back the entry's arrival after the change to 10:00 has been checked, so that the
         // common check of 9:00 holds for this reader too.
         r.arrival = {9, 0};
         return r;
       }},
  };
  test::MakeDirs(tmp / "002/DST");
  for (const Current& current : currents) {
    for (const auto& [name, read] : readers) {
      SCOPED_TRACE(std::string(current.what) + " bord.yra, " + name);
      // The round before left a current status here, which has to go before the next starting
      // state is set up.
      std::remove((tmp / "002/bord.yra").c_str());
      if (current.bytes) WriteStatus("002/bord.yra", *current.bytes, kYesterday);
      WriteStatus("002/DST/20260310.yra", advance, kYesterday);
      const BoardRecord r = read();
      // MarkPresent resets the return time to 0:00, while the other two keep the entry's 17:00.
      EXPECT_EQ(r.returnTime, (ClockTime{name == std::string("present") ? 0 : 17, 0}));
      EXPECT_EQ(r.arrival, (ClockTime{9, 0}));  // the advance entry's
      EXPECT_FALSE(test::PathExists(tmp / "002/DST/20260310.yra"));
    }
  }
  EXPECT_TRUE(prompt.messages.empty());
}

// A save that fails anywhere (no room, the flush, the rename) keeps the
// status that was there whole, or leaves no file where there was none, and
// leaves no temporary file; a reader's promotion that fails says nothing
// and keeps both files.
TEST_F(Board, FailedSavesKeepTheOldStatusWhole) {
  const test::Bytes old = StatusBytes(Sjis("山田"), Sjis("外出"), 15, 30);
  struct Fault {
    const char* what;
    std::function<void()> set;
  };
  // Each fault strikes at a later step of a save: after 100 of the 256 bytes, at the flush, and at
  // the rename that would put the new file in place.
  const Fault faults[] = {
      {"full disk", [&] { env.writeBudget = 100; }},
      {"flush", [&] { env.syncFault = [](const std::string&) { return EIO; }; }},
      {"rename", [&] { env.renameFault = [](const std::string&) { return EIO; }; }},
  };
  BoardRecord r;
  r.name = Sjis("山田");
  r.destination = Sjis("会議");
  for (const Fault& fault : faults) {
    for (bool existed : {true, false}) {
      SCOPED_TRACE(std::string(fault.what) + (existed ? ", over a status" : ", first status"));
      std::remove((tmp / "001/bord.yra").c_str());
      if (existed) WriteStatus("001/bord.yra", old, kNow - 60);
      prompt.messages.clear();
      // Set only after the starting files are written, and lifted before the results are checked.
      fault.set();
      EXPECT_FALSE(SaveBoardRecord(dir, "001", kToday, r));
      EXPECT_FALSE(MarkPresent(dir, "001", Sjis("山田"), Sjis("山田")));
      env.writeBudget = -1;
      env.syncFault = env.renameFault = nullptr;
      // One message from each of the two failed calls, the plain save and MarkPresent, and the
      // same text whichever step failed.
      EXPECT_EQ(prompt.messages,
                std::vector<std::string>(
                    2, tmp / "001/bord.yra" + " ファイルへの書き込み時にエラーが発生しました。"));
      // With no status before, a failed save must not leave a partial one that a later read would
      // take for damaged.
      EXPECT_EQ(test::PathExists(tmp / "001/bord.yra"), existed);
      if (existed) {
        EXPECT_EQ(test::ReadFileBytes(tmp / "001/bord.yra"), old.data());
      }
      for (const std::string& name : FileNames(tmp / "001")) EXPECT_FALSE(IsTemporaryFileName(name)) << name;
    }
  }
  // Today's advance entry over yesterday's status, on a full disk: the
  // board still shows yesterday's, says why, and both files stay for the
  // next reader.
  WriteDisplayList();
  test::MakeDirs(tmp / "001/DST");
  WriteStatus("001/bord.yra", old, kYesterday);
  WriteStatus("001/DST/20260310.yra", StatusBytes(Sjis("山田"), Sjis("出張"), 17, 0), kYesterday);
  prompt.messages.clear();
  // Not even one byte can be written, so the promotion fails before bord.yra is touched.
  env.writeBudget = 0;
  EXPECT_NE(Rows()[1].find(Sjis("外出")), std::string::npos);
  EXPECT_EQ(prompt.messages, std::vector<std::string>{tmp / "001/bord.yra" +
                                                      " ファイルへの書き込み時にエラーが発生しました。"});
  EXPECT_EQ(test::ReadFileBytes(tmp / "001/bord.yra"), old.data());
  EXPECT_TRUE(test::PathExists(tmp / "001/DST/20260310.yra"));
  env.writeBudget = -1;
  // With room again, the next listing finishes the promotion, which shows that the failed one lost
  // nothing.
  EXPECT_NE(Rows()[1].find(Sjis("出張")), std::string::npos);
}
