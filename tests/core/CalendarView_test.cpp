// The calendar's date arithmetic and its moves, the day list and where
// schedules are drawn.
#include "calendar/CalendarView.h"

#include <gtest/gtest.h>

#include "Bytes.h"
#include "RecordingPrompt.h"
#include "ScheduleBytes.h"
#include "TempDir.h"
#include "calendar/CalendarDate.h"

using namespace yoriai;
using test::Day;
using test::Sjis;

namespace {

// Builds a decoded record with only the fields the calendar uses here. The title is converted to
// Shift-JIS, so expected lines have to go through Sjis() as well.
ListRecord Schedule(const DateTime& start, const DateTime& end, const std::string& title) {
  ListRecord r;
  r.kind = 4;
  r.title = Sjis(title);
  r.start = start;
  r.end = end;
  return r;
}

// Years are counted from 1900 and months from 0, so {2000, 1, 29} asks for year 100, month 1.
// Months 12 and -1 give 0 days; they don't wrap into a neighbouring year.
TEST(CalendarDate, LeapYearsMonthLengthsAndWeekdays) {
  struct Case {
    int year, mon0, days;
  } cases[] = {{1900, 1, 28}, {1996, 1, 29},  {2000, 1, 29}, {2026, 1, 28},
               {2026, 3, 30}, {2026, 11, 31}, {2026, 12, 0}, {2026, -1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(DaysInMonth(c.year - 1900, c.mon0), c.days) << c.year << "/" << c.mon0;
  }
  // 0 is 1900, divisible by 100 but not by 400; 100 is 2000, divisible by 400.
  EXPECT_FALSE(IsLeapYear(0));
  EXPECT_TRUE(IsLeapYear(96));
  EXPECT_TRUE(IsLeapYear(100));
  EXPECT_EQ(DayNumber(-1899, 0, 1), 0);        // 1 January of year 1
  EXPECT_EQ(DayOfWeek(Day(2000, 2, 29)), 2);   // a Tuesday
  EXPECT_EQ(DayOfWeek(Day(1900, 3, 1)), 4);    // a Thursday, after no 29 February
  EXPECT_EQ(DayOfWeek(Day(2026, 12, 20)), 0);  // a Sunday
  // The key is (year - 1900) * 10000 + month * 100 + day with the month from 1: 126 * 10000 + 300
  // + 30. Keys therefore compare as numbers in date order.
  EXPECT_EQ(DateKey(Day(2026, 3, 30)), 1260330);
}

TEST(CalendarView, MonthGridRows) {
  // August 2026 begins on a Saturday: its 31 days reach the sixth row.
  CalendarView august(Day(2026, 8, 31));
  // A day's cell index is firstWeekday + day - 1, seven to a row: the 31st gives 6 + 30 = 36,
  // which is row 5, column 1. Cells outside the month hold 0.
  EXPECT_EQ(august.firstWeekday(), 6);
  EXPECT_EQ(august.DayInCell(0, 6), 1);
  EXPECT_EQ(august.DayInCell(0, 5), 0);
  EXPECT_EQ(august.DayInCell(5, 1), 31);
  EXPECT_EQ(august.DisplayedCell(), (GridCell{5, 1}));
  // February 2026 begins on a Sunday: its 28 days fill exactly four rows.
  CalendarView february(Day(2026, 2, 1));
  EXPECT_EQ(february.firstWeekday(), 0);
  EXPECT_EQ(february.DayInCell(3, 6), 28);
  EXPECT_EQ(february.DayInCell(4, 0), 0);
}

// Up and down wrap between rows 0 and 5 of the same month, and landing on an empty cell refuses
// the click. 29 March 2026 has index 28, row 4, column 0; down leads to row 5, past the 31st at
// index 30.
TEST(CalendarView, MonthKeysAndClicks) {
  const DateTime today = Day(2026, 12, 20);
  struct Case {
    DateTime from;
    CalendarKey key;
    DateTime to;    // the displayed date after the key's click
    bool accepted;  // the click lands on a day
  } cases[] = {
      {Day(2026, 12, 31), CalendarKey::kRight, Day(2027, 1, 1), true},
      {Day(2027, 1, 1), CalendarKey::kLeft, Day(2026, 12, 31), true},
      {Day(2026, 3, 14), CalendarKey::kRight, Day(2026, 3, 15), true},  // Saturday to the next row
      {Day(2026, 3, 15), CalendarKey::kLeft, Day(2026, 3, 14), true},
      {Day(2026, 3, 10), CalendarKey::kUp, Day(2026, 3, 3), true},
      {Day(2026, 3, 3), CalendarKey::kUp, Day(2026, 3, 3), false},  // row 5 of March 2026 is empty
      {Day(2026, 3, 29), CalendarKey::kDown, Day(2026, 3, 29), false},
      {Day(2026, 8, 31), CalendarKey::kDown, Day(2026, 8, 31), false},  // row 0, column 1 is empty
      {Day(2026, 3, 3), CalendarKey::kHome, today, true},
  };
  for (const Case& c : cases) {
    CalendarView view(c.from);
    const GridCell cell = view.Key(c.key, today);
    EXPECT_EQ(view.ClickMonthCell(cell.row, cell.column), c.accepted) << DateKey(c.from);
    EXPECT_EQ(DateKey(view.displayed()), DateKey(c.to)) << DateKey(c.from);
    EXPECT_EQ(view.displayed().wday, DayOfWeek(c.to));
    // After a refused click too, the selection has to agree with the displayed date, not with the
    // empty cell the key chose.
    EXPECT_EQ((GridCell{view.row(), view.column()}), view.DisplayedCell());
  }
}

TEST(CalendarView, ButtonsKeepTheDay) {
  CalendarView view(Day(2026, 1, 31));
  view.Command(kCalendarNextMonth);
  EXPECT_EQ(DateKey(view.displayed()), 1260231);  // 31 February: no cell holds it
  EXPECT_EQ(view.daysInMonth(), 28);
  // February 2026 starts in column 0, so day 31 works out to index 30, row 4, column 2, beyond the
  // 28th.
  const GridCell cell = view.DisplayedCell();
  EXPECT_EQ(view.DayInCell(cell.row, cell.column), 0);
  // The day list compares keys, so even the nonexistent 1260231 works: it lies between 1260227 and
  // 1260302 but after 1260228, which leaves only the first schedule.
  const std::vector<ListRecord> records = {Schedule(Day(2026, 2, 27), Day(2026, 3, 2), "跨ぐ"),
                                           Schedule(Day(2026, 2, 28), Day(2026, 2, 28), "当日")};
  EXPECT_EQ(DayListLines(records, DateKey(view.displayed())),
            std::vector<std::string>{Sjis("2026/02/27 00:00 ～ 2026/03/02 00:00 跨ぐ")});

  // The walk goes on from 31 February: February 2025, January 2025, December 2024, then back up.
  // Day 31 survives each step because it is never cut to the month's length.
  view.Command(kCalendarPrevYear);
  view.Command(kCalendarPrevMonth);
  EXPECT_EQ(DateKey(view.displayed()), 1250131);
  view.Command(kCalendarPrevMonth);
  EXPECT_EQ(DateKey(view.displayed()), 1241231);
  view.Command(kCalendarNextMonth);
  view.Command(kCalendarNextYear);
  EXPECT_EQ(DateKey(view.displayed()), 1260131);
  EXPECT_EQ(view.displayed().wday, 6);
}

// The pairs around New Year would fail if only month and day were compared, since 1 January 2027
// comes after 31 December 2026.
TEST(CalendarView, StatusEntryFromTodayOn) {
  struct Case {
    DateTime today, shown;
    bool enabled;
  } cases[] = {
      {Day(2026, 12, 20), Day(2026, 12, 19), false}, {Day(2026, 12, 20), Day(2026, 12, 20), true},
      {Day(2026, 12, 20), Day(2026, 12, 21), true},  {Day(2026, 12, 31), Day(2027, 1, 1), true},
      {Day(2027, 1, 1), Day(2026, 12, 31), false},   {Day(2027, 1, 1), Day(2027, 1, 1), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalendarView(c.shown).StatusEntryEnabled(c.today), c.enabled) << DateKey(c.shown);
  }
}

TEST(CalendarView, WeekMoves) {
  const DateTime today = Day(2026, 12, 20);
  CalendarView view(Day(2026, 4, 1));  // a Wednesday
  view.SetMode(kCalendarWeek);
  // In week mode the row is the weekday, Sunday being 0. The week is built around the displayed
  // date and may cross a month: 1 April less 3 days is Sunday 29 March.
  EXPECT_EQ(view.row(), 3);
  EXPECT_EQ(DateKey(view.WeekSunday()), 1260329);
  EXPECT_EQ(DateKey(view.WeekSaturday()), 1260404);
  EXPECT_EQ(view.DayInWeekRow(2), 31);
  EXPECT_EQ(view.DayInWeekRow(3), 1);

  ASSERT_TRUE(view.ClickWeekRow(1));  // Monday 30 March
  EXPECT_EQ(DateKey(view.displayed()), 1260330);
  // Rows run from 0 to 6; a click beyond them is refused and leaves the date as it was.
  EXPECT_FALSE(view.ClickWeekRow(7));
  EXPECT_EQ(DateKey(view.displayed()), 1260330);

  // Here the key moves the displayed date by itself, with no click to follow as in the month grid.
  view.Key(CalendarKey::kUp, today);
  view.Key(CalendarKey::kUp, today);  // Sunday to the Saturday before
  EXPECT_EQ(DateKey(view.displayed()), 1260328);
  EXPECT_EQ(view.row(), 6);
  CalendarView newYear(Day(2026, 12, 31));
  newYear.SetMode(kCalendarWeek);
  newYear.Key(CalendarKey::kDown, today);
  EXPECT_EQ(DateKey(newYear.displayed()), 1270101);
  EXPECT_EQ(newYear.row(), 5);
}

TEST(CalendarView, ScheduleAcrossTheMonthEnd) {
  const ListRecord trip = Schedule(Day(2026, 3, 30, 9), Day(2026, 4, 2, 18), "出張");
  const std::vector<ListRecord> records = {trip};
  // Both end days count, and each day shows the schedule's full start and end, not the part
  // falling on that day.
  for (int key : {1260330, 1260331, 1260401, 1260402}) {
    EXPECT_EQ(DayListLines(records, key),
              std::vector<std::string>{Sjis("2026/03/30 09:00 ～ 2026/04/02 18:00 出張")})
        << key;
  }
  for (int key : {1260329, 1260403}) EXPECT_TRUE(DayListLines(records, key).empty()) << key;

  CalendarView march(Day(2026, 3, 5));
  // A month slot is the cell index of the first shown day the schedule covers: 0 + 30 - 1 = 29. A
  // week slot is that day's weekday. -1 means no shown day is covered.
  EXPECT_EQ(march.ScheduleSlot(trip), 0 + 29);  // 30 March: the 1st is a Sunday
  CalendarView april(Day(2026, 4, 20));
  EXPECT_EQ(april.ScheduleSlot(trip), april.firstWeekday());  // 1 April, the first day it covers
  CalendarView may(Day(2026, 5, 1));
  EXPECT_EQ(may.ScheduleSlot(trip), -1);

  CalendarView week(Day(2026, 4, 4));
  week.SetMode(kCalendarWeek);
  EXPECT_EQ(week.ScheduleSlot(trip), 1);  // Monday 30 March
  CalendarView nextWeek(Day(2026, 4, 6));
  nextWeek.SetMode(kCalendarWeek);
  EXPECT_EQ(nextWeek.ScheduleSlot(trip), -1);
  CalendarView earlier(Day(2026, 3, 28));  // the week before: ends on the 28th
  earlier.SetMode(kCalendarWeek);
  EXPECT_EQ(earlier.ScheduleSlot(trip), -1);
}

TEST(CalendarView, DayListInTextOrder) {
  // Each line begins with a zero-padded start, year first, so sorting the lines as text also sorts
  // them by time, whatever order the records come in.
  const std::vector<ListRecord> newestFirst = {
      Schedule(Day(2026, 3, 30, 13), Day(2026, 3, 30, 14), "午後"),
      Schedule(Day(2026, 3, 30, 9), Day(2026, 3, 30, 10), "午前"),
      Schedule(Day(2026, 1, 5, 9), Day(2026, 1, 5, 10), "一月"),
  };
  EXPECT_EQ(DayListLines(newestFirst, 1260330),
            (std::vector<std::string>{Sjis("2026/03/30 09:00 ～ 2026/03/30 10:00 午前"),
                                      Sjis("2026/03/30 13:00 ～ 2026/03/30 14:00 午後")}));
  // Without a day to filter by, the January schedule appears as well, and comes first.
  const auto all = AllScheduleLines(newestFirst);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], Sjis("2026/01/05 09:00 ～ 2026/01/05 10:00 一月"));
}

// The calendar places and lists schedules from the raw list: the shown
// month's or week's only, by start, the newer first among equal starts;
// the day list as the decoded records give it.
TEST(CalendarView, SchedulesPlacedFromTheRawList) {
  test::TempDir tmp;
  test::MakeDirs(tmp / "005/sch");
  test::Bytes file;
  // Appends one raw record, its start at offset 152 and its end at 170. Months count from 0, 126
  // is 2026, and the end is an hour later on its own day.
  auto add = [&](int serial, int mday, int mon0, int hour, int endMday, int endMon0) {
    test::Bytes b = test::ScheduleBytes(0, serial, Sjis("予定") + std::to_string(serial));
    b.Date(152, 0, 0, hour, mday, mon0, 126).Date(170, 0, 0, hour + 1, endMday, endMon0, 126);
    file.Append(b);
  };
  add(1, 30, 2, 9, 2, 3);   // 30 March to 2 April
  add(2, 2, 3, 13, 2, 3);   // 2 April afternoon
  add(3, 2, 3, 9, 2, 3);    // 2 April morning
  add(4, 2, 3, 9, 2, 3);    // 2 April morning, newer
  add(5, 1, 4, 9, 1, 4);    // 1 May
  add(6, 25, 2, 9, 28, 2);  // 25 to 28 March
  test::WriteFileBytes(tmp / "005/sch/schlst.yra", file.data());
  test::RecordingPrompt prompt;
  const SharedDir dir(DefaultEnv(), prompt, tmp.path());
  // The same file is read raw and decoded. PlacedSchedule::index is used on the decoded records
  // below, so both readings must keep the same order.
  ScheduleList list;
  ASSERT_TRUE(list.Read(dir, "005"));
  std::vector<ListRecord> records;
  ASSERT_TRUE(ReadSchedules(dir, "005", records));

  // Reduces each placement to slot and serial, checking its title, start and slot against the
  // decoded record on the way.
  auto placed = [&](const CalendarView& view) {
    std::vector<std::pair<int, int>> slots;  // slot, serial
    for (const PlacedSchedule& p : PlaceSchedules(view, list)) {
      slots.emplace_back(p.slot, records[size_t(p.index)].itemNumber);
      EXPECT_EQ(p.title, records[size_t(p.index)].PlainTitle());
      EXPECT_EQ(p.start, records[size_t(p.index)].start);
      EXPECT_EQ(p.slot, view.ScheduleSlot(records[size_t(p.index)]));
    }
    return slots;
  };
  // April 2026 begins on a Wednesday (3).
  EXPECT_EQ(placed(CalendarView(Day(2026, 4, 20))),
            (std::vector<std::pair<int, int>>{{3, 1}, {4, 4}, {4, 3}, {4, 2}}));
  CalendarView week(Day(2026, 3, 31));  // Sunday 29 March to Saturday 4 April
  week.SetMode(kCalendarWeek);
  EXPECT_EQ(placed(week), (std::vector<std::pair<int, int>>{{1, 1}, {4, 4}, {4, 3}, {4, 2}}));
  // Row 0 selects Sunday 29 March, so one step up enters the previous week. Only serial 6 is
  // there, from Wednesday the 25th, slot 3.
  week.ClickWeekRow(0);
  week.Key(CalendarKey::kUp, Day(2026, 3, 31));  // Saturday 28 March: the week before
  EXPECT_EQ(placed(week), (std::vector<std::pair<int, int>>{{3, 6}}));

  // The keys cover a schedule's last day, a first day, a crowded day, a single schedule and a day
  // with none.
  for (int key : {1260328, 1260330, 1260402, 1260501, 1260601}) {
    EXPECT_EQ(DayListLines(list, key), DayListLines(records, key)) << key;
    EXPECT_EQ(DayListOrder(list, key), DayListOrder(records, key)) << key;
  }
  EXPECT_EQ(AllSchedulesOrder(list), AllSchedulesOrder(records));
  // Serials 1 to 4 all cover 2 April, serial 1 by ending on it. The fixed count keeps the
  // comparisons above from passing on two empty lists.
  EXPECT_EQ(DayListLines(list, 1260402).size(), 4u);
  EXPECT_TRUE(prompt.messages.empty());
}

}  // namespace
