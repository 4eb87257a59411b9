#pragma once
// The state and rules of the calendar view: the displayed date (the
// selected day; its month or week is shown), the view mode, the selected
// cell, the moves by mouse, keyboard and buttons, where the schedules are
// drawn and which of them the day list shows. The window only measures,
// draws and forwards input.
//
// Month view: a grid of 6 rows of 7 cells (Sunday first) below a title
// band; the 1st of the month is in row 0 at its weekday's column. Week
// view: 7 rows, Sunday to Saturday, of the week holding the displayed day.
//
// Moves that do not land on a day answer false (the window beeps) and
// change nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/ScheduleRecord.h"
#include "store/ListRecord.h"

namespace yoriai {

enum CalendarMode : int { kCalendarMonth = 1204, kCalendarWeek = 1205 };

// Commands of the buttons that the view carries out.
enum CalendarCommand : int {
  kCalendarPrevYear = 1199,
  kCalendarNextYear = 1200,
  kCalendarPrevMonth = 1201,
  kCalendarNextMonth = 1202,
};

enum class CalendarKey { kHome, kLeft, kRight, kUp, kDown, kOther };

constexpr int kMonthRows = 6;
constexpr int kWeekRows = 7;

// A cell of the month grid (row 0-5, column 0-6).
struct GridCell {
  int row = 0;
  int column = 0;
  bool operator==(const GridCell&) const = default;
};

class CalendarView {
 public:
  // Month view on `today`.
  explicit CalendarView(const DateTime& today);

  int mode() const { return mode_; }
  const DateTime& displayed() const { return displayed_; }
  int column() const { return column_; }
  // Month view: the grid row of the selection; week view: its weekday.
  int row() const { return row_; }
  int firstWeekday() const { return firstWeekday_; }
  int daysInMonth() const { return daysInMonth_; }

  void SetMode(int mode);
  // Year and month buttons; the day of the month is kept.
  void Command(int id);
  // Displayed date to `today`.
  void GoToday(const DateTime& today);

  // Month view: the cell the displayed day occupies (day 31 kept in a
  // shorter month points past the month's last cell).
  GridCell DisplayedCell() const;
  // Month view: the day shown in the cell, 0 for an empty cell.
  int DayInCell(int row, int column) const;
  // Selects the day of a month cell; false for a cell without a day.
  bool ClickMonthCell(int row, int column);
  // Week view: selects row 0 (Sunday) to 6 of the week; false otherwise.
  bool ClickWeekRow(int row);
  // A key in the current mode: the cell (month) or row (week) that the
  // key selects, with a move into the neighbouring month carried out
  // already; the window then clicks it.
  GridCell Key(CalendarKey key, const DateTime& today);

  // Week view: the Sunday of the displayed week (in the previous month
  // when the week begins there) and the Saturday.
  DateTime WeekSunday() const;
  DateTime WeekSaturday() const;
  // Week view: the day of the month shown in row 0-6.
  int DayInWeekRow(int row) const;

  // Whether the status entry may be opened: the displayed day is today or later.
  bool StatusEntryEnabled(const DateTime& today) const;

  // Where a schedule is drawn: month view the cell index (row * 7 +
  // column), week view the row; -1 when it covers no day shown. A schedule
  // that began before the shown month or week is drawn on the first day
  // it covers there.
  int ScheduleSlot(const ListRecord& rec) const;
  // The same by the date keys of a schedule's start and end.
  int ScheduleSlot(int32_t startKey, int32_t endKey) const;

 private:
  void Recompute();
  void SetDisplayed(const DateTime& d);

  int mode_ = kCalendarMonth;
  int column_ = 0;
  int row_ = 0;
  DateTime displayed_;
  int firstWeekday_ = 0;
  int daysInMonth_ = 0;
  std::vector<int32_t> shownDays_;  // date keys of the days shown, in order
};

// A schedule drawn in the shown month or week.
struct PlacedSchedule {
  int slot = 0;       // as ScheduleSlot
  int index = 0;      // in the list, newest first
  std::string title;  // plain
  DateTime start, end;
};
// The schedules of the shown month or week in the order of their starts
// (the newer first among equal starts), for drawing one below the other;
// only these are decoded and sorted.
std::vector<PlacedSchedule> PlaceSchedules(const CalendarView& view, const ScheduleList& list);

// The schedule line of a record.
std::string ScheduleLine(const ListRecord& rec);
// The day list of `key`: the indexes (in `newestFirst`) of every record
// that covers the day, in the text order of their lines; and the lines.
std::vector<int> DayListOrder(const std::vector<ListRecord>& newestFirst, int32_t key);
std::vector<std::string> DayListLines(const std::vector<ListRecord>& newestFirst, int32_t key);
std::vector<int> DayListOrder(const ScheduleList& list, int32_t key);
std::vector<std::string> DayListLines(const ScheduleList& list, int32_t key);
// Every schedule, in text order (the list after a double-click).
std::vector<int> AllSchedulesOrder(const ScheduleList& list);
std::vector<int> AllSchedulesOrder(const std::vector<ListRecord>& newestFirst);
std::vector<std::string> AllScheduleLines(const std::vector<ListRecord>& newestFirst);

}  // namespace yoriai
