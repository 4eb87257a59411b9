#include "calendar/CalendarView.h"

#include <algorithm>

#include "calendar/CalendarDate.h"
#include "store/ListFile.h"

namespace yoriai {
namespace {

DateTime DayOf(const DateTime& month, int mday) {
  DateTime d = month;
  d.mday = mday;
  d.wday = DayOfWeek(d);
  return d;
}

// The first of `days` consecutive days from `first` that a schedule
// starting at `startKey` covers: its start day, or the first day when it
// began before. -1 when it starts after them.
int FirstCoveredDay(const DateTime& first, int days, int32_t startKey) {
  for (int i = 0; i < days; ++i) {
    if (DateKey(AddDays(first, i)) >= startKey) return i;
  }
  return -1;
}

// The indexes of the records `keep` takes, in the text order of their lines.
std::vector<int> SortedByLine(const std::vector<ListRecord>& records, bool (*keep)(const ListRecord&, int32_t),
                              int32_t key) {
  std::vector<std::pair<std::string, int>> lines;
  for (size_t i = 0; i < records.size(); ++i) {
    if (keep(records[i], key)) lines.emplace_back(ScheduleLine(records[i]), int(i));
  }
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> order;
  for (const auto& line : lines) order.push_back(line.second);
  return order;
}

std::vector<std::string> LinesOf(const std::vector<ListRecord>& records, const std::vector<int>& order) {
  std::vector<std::string> lines;
  for (int i : order) lines.push_back(ScheduleLine(records[size_t(i)]));
  return lines;
}

}  // namespace

CalendarView::CalendarView(const DateTime& today) { SetDisplayed(today); }

void CalendarView::SetDisplayed(const DateTime& d) {
  displayed_ = d;
  Recompute();
}

void CalendarView::Recompute() {
  displayed_.wday = DayOfWeek(displayed_);
  daysInMonth_ = DaysInMonth(displayed_.year, displayed_.mon);
  firstWeekday_ = FirstWeekday(displayed_);
  if (mode_ == kCalendarWeek) {
    column_ = 0;
    row_ = displayed_.wday;
  } else {
    const GridCell cell = DisplayedCell();
    column_ = cell.column;
    row_ = cell.row;
  }
}

void CalendarView::SetMode(int mode) {
  mode_ = mode == kCalendarWeek ? kCalendarWeek : kCalendarMonth;
  Recompute();
}

void CalendarView::Command(int id) {
  switch (id) {
    case kCalendarPrevYear: --displayed_.year; break;
    case kCalendarNextYear: ++displayed_.year; break;
    case kCalendarPrevMonth: displayed_ = PreviousMonth(displayed_); break;
    case kCalendarNextMonth: displayed_ = NextMonth(displayed_); break;
    default: return;
  }
  Recompute();
}

void CalendarView::GoToday(const DateTime& today) { SetDisplayed(today); }

GridCell CalendarView::DisplayedCell() const {
  const int index = displayed_.mday + firstWeekday_ - 1;
  return {index / 7, index % 7};
}

int CalendarView::DayInCell(int row, int column) const {
  if (row < 0 || row >= kMonthRows || column < 0 || column >= 7) return 0;
  const int day = row * 7 + column - firstWeekday_ + 1;
  return day >= 1 && day <= daysInMonth_ ? day : 0;
}

bool CalendarView::ClickMonthCell(int row, int column) {
  const int day = DayInCell(row, column);
  if (day == 0) return false;
  displayed_.mday = day;
  displayed_.wday = column;
  row_ = row;
  column_ = column;
  return true;
}

bool CalendarView::ClickWeekRow(int row) {
  if (row < 0 || row >= kWeekRows) return false;
  SetDisplayed(AddDays(displayed_, row - displayed_.wday));
  return true;
}

GridCell CalendarView::Key(CalendarKey key, const DateTime& today) {
  if (key == CalendarKey::kHome) {
    SetDisplayed(today);
    return mode_ == kCalendarWeek ? GridCell{row_, 0} : DisplayedCell();
  }
  if (mode_ == kCalendarWeek) {
    if (key == CalendarKey::kUp) SetDisplayed(AddDays(displayed_, -1));
    if (key == CalendarKey::kDown) SetDisplayed(AddDays(displayed_, 1));
    return {displayed_.wday, 0};
  }
  GridCell cell = DisplayedCell();
  switch (key) {
    case CalendarKey::kLeft:
      if (--cell.column < 0) {
        cell.column = 6;
        if (--cell.row < 0) cell.row = kMonthRows - 1;
      }
      if (DayInCell(cell.row, cell.column) == 0) {
        SetDisplayed(LastDayOfPreviousMonth(displayed_));
        return DisplayedCell();
      }
      return cell;
    case CalendarKey::kRight:
      if (++cell.column > 6) {
        cell.column = 0;
        ++cell.row;
      }
      if (DayInCell(cell.row, cell.column) == 0) {
        SetDisplayed(FirstDayOfNextMonth(displayed_));
        return DisplayedCell();
      }
      return cell;
    case CalendarKey::kUp: cell.row = cell.row <= 0 ? kMonthRows - 1 : cell.row - 1; return cell;
    case CalendarKey::kDown: cell.row = cell.row >= kMonthRows - 1 ? 0 : cell.row + 1; return cell;
    default: return cell;
  }
}

DateTime CalendarView::WeekSunday() const { return AddDays(displayed_, -displayed_.wday); }

DateTime CalendarView::WeekSaturday() const { return AddDays(WeekSunday(), 6); }

int CalendarView::DayInWeekRow(int row) const { return AddDays(WeekSunday(), row).mday; }

bool CalendarView::StatusEntryEnabled(const DateTime& today) const {
  return DateKey(displayed_) >= DateKey(today);
}

int CalendarView::ScheduleSlot(const ListRecord& rec) const {
  const bool week = mode_ == kCalendarWeek;
  const DateTime first = week ? WeekSunday() : DayOf(displayed_, 1);
  const int days = week ? 7 : daysInMonth_;
  if (days == 0) return -1;
  const int32_t firstKey = DateKey(first), lastKey = DateKey(AddDays(first, days - 1));
  if (DateKey(rec.start) > lastKey || DateKey(rec.end) < firstKey) return -1;
  const int i = FirstCoveredDay(first, days, DateKey(rec.start));
  if (i < 0) return -1;
  return week ? i : firstWeekday_ + i;
}

std::string ScheduleLine(const ListRecord& rec) { return FormatListLine(kListSchedules, rec, 0, ReadBitmap()); }

std::vector<int> DayListOrder(const std::vector<ListRecord>& newestFirst, int32_t key) {
  return SortedByLine(
      newestFirst,
      [](const ListRecord& rec, int32_t day) { return DateKey(rec.start) <= day && day <= DateKey(rec.end); }, key);
}

std::vector<int> AllSchedulesOrder(const std::vector<ListRecord>& newestFirst) {
  return SortedByLine(newestFirst, [](const ListRecord&, int32_t) { return true; }, 0);
}

std::vector<std::string> DayListLines(const std::vector<ListRecord>& newestFirst, int32_t key) {
  return LinesOf(newestFirst, DayListOrder(newestFirst, key));
}

std::vector<std::string> AllScheduleLines(const std::vector<ListRecord>& newestFirst) {
  return LinesOf(newestFirst, AllSchedulesOrder(newestFirst));
}

}  // namespace yoriai
