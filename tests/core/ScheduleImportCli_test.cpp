// Schedules in from an iCalendar file that another library made (Python's
// icalendar), through yoriai-cli, and out again to the same events.
#include <gtest/gtest.h>

#include <algorithm>

#include "CliRun.h"
#include "TempDir.h"

namespace yoriai::test {
namespace {

// Each test gets its own office with one user, numbered 1, and a fresh other.ics. The ASSERTs in
// SetUp keep the test body from running when one of these is missing.
class ScheduleImportCliTest : public ::testing::Test {
 protected:
  TempDir tmp;
  // Must stay declared after tmp, since members are initialised in order of declaration.
  std::string office = tmp / "office";

  void SetUp() override {
    ASSERT_EQ(RunCliAs(tmp, office, 1, "init '" + office + "'").exit, 0);
    ASSERT_EQ(RunCliAs(tmp, office, 1, "user add 山田").exit, 0);
    ASSERT_EQ(Python("make_ics.py", tmp / "other.ics"), "");
  }
  CliResult As(const std::string& args, const std::string& tz = "Asia/Tokyo") {
    return RunCliAs(tmp, office, 1, args, "", "TZ=" + tz);
  }
  // Returns stdout and stderr together, so SetUp's comparison with "" also catches warnings. Each
  // call overwrites the same output file, and the paths stand in single shell quotes, so none may
  // contain one.
  std::string Python(const std::string& script, const std::string& file) {
    const std::string cmd = "'" YORIAI_PYTHON "' '" YORIAI_TEST_SCRIPTS "/" + script + "' '" + file + "' >'" +
                            tmp / "py" + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadText(tmp / "py");
    return ReadText(tmp / "py");
  }
  // The events of `file` as read_ics.py prints them, without their UIDs.
  std::vector<std::string> Events(const std::string& file, std::vector<std::string>* uids = nullptr) {
    std::vector<std::string> events;
    for (const std::string& line : OutputLines(Python("read_ics.py", file))) {
      // The UID is the last column; cutting at the last tab leaves title, start and end, which can
      // be compared between calendars whose UIDs differ.
      const size_t uid = line.rfind('\t');
      events.push_back(line.substr(0, uid));
      if (uids) uids->push_back(line.substr(uid + 1));
    }
    return events;
  }
};

TEST_F(ScheduleImportCliTest, EventsOfAnotherCalendarImportOnceAndExportBackAsTheSameEvents) {
  const std::string range = " --from 2027-01-01 --to 2027-02-01";
  CliResult imported = As("schedule import '" + tmp / "other.ics" + "'" + range);
  EXPECT_EQ(imported.exit, 1) << imported.err;  // two events cannot be held
  const std::vector<std::string> lines = OutputLines(imported.out);
  // Times are Tokyo's: the New York meeting is at 15:00Z on 5 January, so it lands on 00:00 of the
  // 6th. An excluded line ends with its reason, and its time column is empty for the title that
  // cannot be written.
  for (const char* expected : {
           "追加\t2027/01/06 00:00 ～ 2027/01/06 01:00\t会議",  // New York
           "追加\t2027/01/10 09:00 ～ 2027/01/10 12:00\t出張",  // UTC
           "追加\t2027/01/11 12:00 ～ 2027/01/11 13:00\t昼食",  // floating
           "追加\t2027/02/01 00:00 ～ 2027/02/01 23:59\t創立記念日",
           "除外\t2027/01/10 09:00 ～ 2027/01/10 12:00\t出張\t同じ予定がすでにあります",
           "除外\t\t🎉パーティー\tシフトJISで書けない文字がある表題です",
           "除外\t2027/03/03 12:00 ～ 2027/03/03 11:00\t逆さま\t終了が開始より前になっています",
       }) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n"
                                                                            << imported.out;
  }
  auto count = [&](const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.starts_with(prefix); });
  };
  // Both end days of the range count: 朝礼 daily from 1 January to 1 February makes 32, and the
  // Mondays from 4 January to 1 February, five less the 18th, make 4. The total is the 41 checked
  // below.
  EXPECT_EQ(count("追加\t"), 4 + 4 + 1 + 32);  // singles, 週次定例 less its exception, the long title, 朝礼
  const std::string list = As("schedule list").out;
  // 25 characters of two Shift-JIS bytes fill the 50 a title may have, and the line break shows
  // that nothing follows them. The event is in March, so the range does not hold it back.
  EXPECT_NE(list.find(std::string("2027/03/01 10:00 ～ 2027/03/01 11:00 ") +
                      [] {
                        std::string t;
                        for (int i = 0; i < 25; ++i) t += "長";
                        return t;
                      }() +
                      "\n"),
            std::string::npos)
      << list;

  // Again: nothing is added twice.
  CliResult again = As("schedule import '" + tmp / "other.ics" + "'" + range);
  EXPECT_EQ(OutputLines(As("schedule list").out).size(), 41u);
  // Every event is reported again, those added before now as excluded, so the line count stays the
  // same.
  EXPECT_EQ(OutputLines(again.out).size(), lines.size());
  EXPECT_EQ(again.out.find("追加"), std::string::npos) << again.out;

  // Out again: the same moments, UIDs carrying the office.
  ASSERT_EQ(As("schedule export '" + tmp / "ours.ics" + "'").exit, 0);
  std::vector<std::string> uids;
  const std::vector<std::string> ours = Events(tmp / "ours.ics", &uids);
  ASSERT_EQ(ours.size(), 41u);
  // An all-day event, held as 00:00 to 23:59, goes out as dates with an exclusive end, hence 2
  // February. 朝礼 at 08:00 on 1 January in Tokyo is 23:00Z the day before.
  for (const char* expected : {
           "会議\t2027-01-05T15:00Z\t2027-01-05T16:00Z",
           "出張\t2027-01-10T00:00Z\t2027-01-10T03:00Z",
           "昼食\t2027-01-11T03:00Z\t2027-01-11T04:00Z",
           "創立記念日\t2027-02-01\t2027-02-02",
           "週次定例\t2027-01-04T00:00Z\t2027-01-04T01:00Z",
           "週次定例\t2027-01-25T00:00Z\t2027-01-25T01:00Z",
           "朝礼\t2026-12-31T23:00Z\t2026-12-31T23:30Z",
           "朝礼\t2027-01-31T23:00Z\t2027-01-31T23:30Z",
       }) {
    EXPECT_NE(std::find(ours.begin(), ours.end(), expected), ours.end()) << expected;
  }
  EXPECT_EQ(std::count(ours.begin(), ours.end(), "週次定例\t2027-01-18T00:00Z\t2027-01-18T01:00Z"), 0);
  const std::string domain = "@" + ReadText(office + "/office.yra") + ".invalid";
  for (const std::string& uid : uids)
    EXPECT_TRUE(uid.starts_with("yoriai-001-") && uid.ends_with(domain)) << uid;
  // The single events are those of the other calendar.
  const std::vector<std::string> theirs = Events(tmp / "other.ics");
  // Picked by position, so a change to the order of events in make_ics.py changes which ones are
  // compared.
  for (const std::string& e : {theirs[0], theirs[1], theirs[3]}) {
    EXPECT_NE(std::find(ours.begin(), ours.end(), e), ours.end()) << e;
  }

  // A zone without a name: UTC times.
  const std::string utc = As("schedule export -", "JST-9").out;
  // 00:00 on 6 January, nine hours ahead of UTC, is 15:00Z on the 5th.
  EXPECT_NE(utc.find("DTSTART:20270105T150000Z\r\n"), std::string::npos) << utc;
  EXPECT_EQ(utc.find("TZID"), std::string::npos);
}

TEST_F(ScheduleImportCliTest, WhatIsNotACalendarAddsNothing) {
  WriteFileText(tmp / "not.ics", "hello\r\n");
  CliResult r = As("schedule import '" + tmp / "not.ics" + "'");
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("iCalendar"), std::string::npos);
  EXPECT_EQ(As("schedule import '" + tmp / "missing.ics" + "'").exit, 1);
  EXPECT_EQ(As("schedule import '" + tmp / "other.ics" + "' --from 2027-02-01 --to 2027-01-01").exit, 1);
  // A month 13 is refused as a bad argument with exit 2, while the reversed range and the unusable
  // files exit 1.
  EXPECT_EQ(As("schedule import '" + tmp / "other.ics" + "' --from 2027-13-01").exit, 2);
  // Checked last, so it covers all the imports above.
  EXPECT_EQ(As("schedule list").out, "");
}

}  // namespace
}  // namespace yoriai::test
