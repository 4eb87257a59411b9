/*
 * Keeps the calendar's displayed date and view mode, and works out from them the selected cell,
 * the days shown and the places of schedules. Most changes go through Recompute, which rebuilds
 * the month figures, the sorted date keys of the shown days and the selection; a click in the
 * month grid sets the selection directly. ScheduleSlot searches those keys, and PlaceSchedules
 * uses it to pick what is drawn. The day list functions work apart from that state: they choose
 * records by date key and sort them by the text of the schedule line.
 */
#include "calendar/CalendarView.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <type_traits>

#include "calendar/CalendarDate.h"
#include "calendar/ScheduleList.h"
#include "store/ListFile.h"

namespace yoriai {
namespace {

DateTime DayOf(const DateTime& month, int mday) {
  DateTime d = month;
  d.mday = mday;
  d.wday = DayOfWeek(d);
  return d;
}

// The indexes of lines in the text order of the lines (stable).
std::vector<int> LineOrder(std::vector<std::pair<std::string, int>> lines) {
  // Only the text is compared, byte by byte, so records with equal lines stay in the order of
  // their indexes.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> order;
  order.reserve(lines.size());
  for (const auto& line : lines) order.push_back(line.second);
  return order;
}

// The indexes of the records `keep` takes, in the text order of their lines.
std::vector<int> SortedByLine(const std::vector<ListRecord>& records,
                              bool (*keep)(const ListRecord&, int32_t), int32_t key) {
  std::vector<std::pair<std::string, int>> lines;
  for (size_t i = 0; i < records.size(); ++i) {
    if (keep(records[i], key)) lines.emplace_back(ScheduleLine(records[i]), int(i));
  }
  return LineOrder(std::move(lines));
}

// The same for the list's schedules covering the days first..last, chosen
// by the dates read in place before any is decoded.
std::vector<int> SortedByLine(const ScheduleList& list, int32_t first, int32_t last) {
  std::vector<std::pair<std::string, int>> lines;
  for (int i = 0; i < list.size(); ++i) {
    if (list.Covers(i, first, last)) lines.emplace_back(ScheduleLine(list.Record(i)), i);
  }
  return LineOrder(std::move(lines));
}

// Formats the lines again from the indexes. A vector has no Record method, so the branch has to be
// chosen at compile time.
template <class Records>
std::vector<std::string> LinesOf(const Records& records, const std::vector<int>& order) {
  std::vector<std::string> lines;
  lines.reserve(order.size());
  for (int i : order) {
    if constexpr (std::is_same_v<Records, ScheduleList>) {
      lines.push_back(ScheduleLine(records.Record(i)));
    } else {
      lines.push_back(ScheduleLine(records[size_t(i)]));
    }
  }
  return lines;
}

}  // namespace

CalendarView::CalendarView(const DateTime& today) { SetDisplayed(today); }

void CalendarView::SetDisplayed(const DateTime& d) {
  displayed_ = d;
  Recompute();
}

// The order matters: WeekSunday reads the weekday set first, and DisplayedCell reads
// firstWeekday_. Day 31 kept in a 28-day February gets the weekday of 3 March, and the week view
// then shows the week of that day.
void CalendarView::Recompute() {
  displayed_.wday = DayOfWeek(displayed_);
  daysInMonth_ = DaysInMonth(displayed_.year, displayed_.mon);
  firstWeekday_ = FirstWeekday(displayed_);
  const DateTime first = mode_ == kCalendarWeek ? WeekSunday() : DayOf(displayed_, 1);
  const int days = mode_ == kCalendarWeek ? 7 : daysInMonth_;
  shownDays_.clear();
  // The keys come out ascending, which the binary search in ScheduleSlot relies on; AddDays
  // carries a week across a month end.
  for (int i = 0; i < days; ++i) shownDays_.push_back(DateKey(AddDays(first, i)));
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
  // A value other than the week mode selects the month view.
  mode_ = mode == kCalendarWeek ? kCalendarWeek : kCalendarMonth;
  Recompute();
}

void CalendarView::Command(int id) {
  switch (id) {
    case kCalendarPrevYear:
      // 29 February is kept in a common year too, where its weekday is that of 1 March.
      --displayed_.year;
      break;
    case kCalendarNextYear:
      ++displayed_.year;
      break;
    case kCalendarPrevMonth:
      displayed_ = PreviousMonth(displayed_);
      break;
    case kCalendarNextMonth:
      displayed_ = NextMonth(displayed_);
      break;
    default:
      return;
  }
  Recompute();
}

void CalendarView::GoToday(const DateTime& today) { SetDisplayed(today); }

GridCell CalendarView::DisplayedCell() const {
  // The empty cells before the 1st shift the index: with the 1st on a Wednesday (3), day 15 has
  // index 17, which is row 2, column 3.
  const int index = displayed_.mday + firstWeekday_ - 1;
  return {index / 7, index % 7};
}

int CalendarView::DayInCell(int row, int column) const {
  if (row < 0 || row >= kMonthRows || column < 0 || column >= 7) return 0;
  // Inverse of DisplayedCell: with the 1st on a Wednesday, row 2, column 3 gives 14 + 3 - 3 + 1 =
  // 15.
  const int day = row * 7 + column - firstWeekday_ + 1;
  return day >= 1 && day <= daysInMonth_ ? day : 0;
}

bool CalendarView::ClickMonthCell(int row, int column) {
  const int day = DayInCell(row, column);
  if (day == 0) return false;
  // The month stays the same, so the shown days need no rebuilding; the column serves as the
  // weekday because column 0 is Sunday.
  displayed_.mday = day;
  displayed_.wday = column;
  row_ = row;
  column_ = column;
  return true;
}

bool CalendarView::ClickWeekRow(int row) {
  if (row < 0 || row >= kWeekRows) return false;
  // The difference is -6 to 6 days: from Wednesday (3), row 0 goes back three days, into the
  // previous month if need be.
  SetDisplayed(AddDays(displayed_, row - displayed_.wday));
  return true;
}

// In the month view, left and right change the displayed date only when they leave the month;
// otherwise the arrows return a cell that takes effect once it is passed to ClickMonthCell. In the
// week view the date has already moved on return.
GridCell CalendarView::Key(CalendarKey key, const DateTime& today) {
  if (key == CalendarKey::kHome) {
    SetDisplayed(today);
    return mode_ == kCalendarWeek ? GridCell{row_, 0} : DisplayedCell();
  }
  if (mode_ == kCalendarWeek) {
    if (key == CalendarKey::kUp) SetDisplayed(AddDays(displayed_, -1));
    if (key == CalendarKey::kDown) SetDisplayed(AddDays(displayed_, 1));
    // Up from a Sunday has moved to the Saturday before, so the row returned is then 6.
    return {displayed_.wday, 0};
  }
  GridCell cell = DisplayedCell();
  switch (key) {
    case CalendarKey::kLeft:
      if (--cell.column < 0) {
        cell.column = 6;
        // Wrapping from the top left cell gives row 5, column 6, which never holds a day (it would
        // be day 36 or later), so the move goes on to the previous month.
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
    case CalendarKey::kUp:
      // Up and down wrap within the column and may give an empty cell; ClickMonthCell answers
      // false for it and the selection stays.
      cell.row = cell.row <= 0 ? kMonthRows - 1 : cell.row - 1;
      return cell;
    case CalendarKey::kDown:
      cell.row = cell.row >= kMonthRows - 1 ? 0 : cell.row + 1;
      return cell;
    default:
      return cell;
  }
}

DateTime CalendarView::WeekSunday() const { return AddDays(displayed_, -displayed_.wday); }

DateTime CalendarView::WeekSaturday() const { return AddDays(WeekSunday(), 6); }

int CalendarView::DayInWeekRow(int row) const { return AddDays(WeekSunday(), row).mday; }

bool CalendarView::StatusEntryEnabled(const DateTime& today) const {
  // The keys hold no time of day, so today itself counts at any hour.
  return DateKey(displayed_) >= DateKey(today);
}

int CalendarView::ScheduleSlot(const ListRecord& rec) const {
  return ScheduleSlot(DateKey(rec.start), DateKey(rec.end));
}

// The first shown day a schedule covers: its start day, or the first day
// when it began before.
int CalendarView::ScheduleSlot(int32_t startKey, int32_t endKey) const {
  // The empty test comes first because front and back need an element.
  if (shownDays_.empty() || startKey > shownDays_.back() || endKey < shownDays_.front()) return -1;
  // A start before the first shown day gives 0, so a schedule begun last month lands on the 1st.
  // With the 1st on a Wednesday, a start on day 15 gives i = 14 and cell 17.
  const int i = int(std::lower_bound(shownDays_.begin(), shownDays_.end(), startKey) - shownDays_.begin());
  return mode_ == kCalendarWeek ? i : firstWeekday_ + i;
}

std::vector<PlacedSchedule> PlaceSchedules(const CalendarView& view, const ScheduleList& list) {
  // Sorted as small entries by the start read in place; decoded afterwards.
  struct Found {
    int32_t day;
    std::pair<int, int> clock;
    int slot, index;
  };
  std::vector<Found> found;
  for (int i = 0; i < list.size(); ++i) {
    const int32_t start = list.StartKey(i);
    const int slot = view.ScheduleSlot(start, list.EndKey(i));
    if (slot >= 0) found.push_back({start, list.StartClock(i), slot, i});
  }
  // Equal starts keep the list's order, newest first. A schedule begun before the shown days sorts
  // ahead of those starting on the first of them.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::tie(a.day, a.clock) < std::tie(b.day, b.clock);
  });
  std::vector<PlacedSchedule> placed;
  placed.reserve(found.size());
  for (const Found& f : found) {
    const ListRecord rec = list.Record(f.index);
    placed.push_back({f.slot, f.index, rec.PlainTitle(), rec.start, rec.end});
  }
  return placed;
}

std::string ScheduleLine(const ListRecord& rec) { return FormatListLine(kSchedules, rec, 0); }

std::vector<int> DayListOrder(const std::vector<ListRecord>& newestFirst, int32_t key) {
  // The filter is a plain function pointer, so the lambda can capture nothing and gets the day as
  // an argument.
  return SortedByLine(
      newestFirst,
      [](const ListRecord& rec, int32_t day) { return DateKey(rec.start) <= day && day <= DateKey(rec.end); },
      key);
}

std::vector<int> AllSchedulesOrder(const std::vector<ListRecord>& newestFirst) {
  return SortedByLine(
      newestFirst, [](const ListRecord&, int32_t) { return true; }, 0);
}

std::vector<int> DayListOrder(const ScheduleList& list, int32_t key) { return SortedByLine(list, key, key); }

std::vector<std::string> DayListLines(const ScheduleList& list, int32_t key) {
  return LinesOf(list, DayListOrder(list, key));
}

std::vector<int> AllSchedulesOrder(const ScheduleList& list) {
  // Reuses the date filter with the widest range of keys instead of a separate path.
  return SortedByLine(list, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

std::vector<std::string> DayListLines(const std::vector<ListRecord>& newestFirst, int32_t key) {
  return LinesOf(newestFirst, DayListOrder(newestFirst, key));
}

std::vector<std::string> AllScheduleLines(const std::vector<ListRecord>& newestFirst) {
  return LinesOf(newestFirst, AllSchedulesOrder(newestFirst));
}

}  // namespace yoriai
