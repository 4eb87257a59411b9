/*
 * Turns year, month and day fields into month lengths, day numbers and weekdays, and steps dates
 * by days or months. DayNumber is the base that DayOfWeek reduces modulo 7, and the moves finish
 * in WithDay, which works the weekday out again while keeping the time of day.
 */
#include "calendar/CalendarDate.h"

namespace yoriai {
namespace {

constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

DateTime WithDay(DateTime d, int year, int mon, int mday) {
  d.year = year;
  d.mon = mon;
  d.mday = mday;
  d.wday = DayOfWeek(d);
  return d;
}

}  // namespace

bool IsLeapYear(int year) {
  const int y = 1900 + year;
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int year, int mon) {
  switch (mon) {
    case 3:
    case 5:
    case 8:
    case 10:
      return 30;
    case 1:
      return IsLeapYear(year) ? 29 : 28;
    case 0:
    case 2:
    case 4:
    case 6:
    case 7:
    case 9:
    case 11:
      return 31;
    default:
      return 0;
  }
}

int64_t DayNumber(int year, int mon, int mday) {
  const int64_t y = int64_t(1900) + year - 1;
  int64_t n = 365 * y + y / 4 - y / 100 + y / 400;
  if (mon >= 0 && mon < 12) n += kDaysBeforeMonth[mon];
  n += mday - 1;
  // The month table is for common years, so a leap year adds its extra day from March on.
  if (IsLeapYear(year) && mon > 1) ++n;
  return n;
}

int DayOfWeek(int year, int mon, int mday) {
  // Day 0 is a Monday, hence the added 1: 1 January 1900 is day 693595, and 693596 % 7 gives 1.
  const int w = int((DayNumber(year, mon, mday) + 1) % 7);
  return w < 0 ? w + 7 : w;
}

int FirstWeekday(const DateTime& d) { return DayOfWeek(d.year, d.mon, 1); }

DateTime PreviousMonth(DateTime d) {
  return d.mon <= 0 ? WithDay(d, d.year - 1, 11, d.mday) : WithDay(d, d.year, d.mon - 1, d.mday);
}

DateTime NextMonth(DateTime d) {
  return d.mon >= 11 ? WithDay(d, d.year + 1, 0, d.mday) : WithDay(d, d.year, d.mon + 1, d.mday);
}

DateTime LastDayOfPreviousMonth(DateTime d) {
  DateTime p = PreviousMonth(d);
  return WithDay(p, p.year, p.mon, DaysInMonth(p.year, p.mon));
}

DateTime FirstDayOfNextMonth(DateTime d) {
  DateTime n = NextMonth(d);
  return WithDay(n, n.year, n.mon, 1);
}

DateTime AddDays(DateTime d, int days) {
  int mday = d.mday + days;
  if (mday < 1) {
    DateTime p = PreviousMonth(d);
    // mday is zero or negative here: 2 March minus 3 days gives -1, and -1 + 28 is 27 February in
    // a common year.
    return WithDay(p, p.year, p.mon, mday + DaysInMonth(p.year, p.mon));
  }
  if (const int length = DaysInMonth(d.year, d.mon); mday > length) {
    DateTime n = NextMonth(d);
    return WithDay(n, n.year, n.mon, mday - length);
  }
  return WithDay(d, d.year, d.mon, mday);
}

}  // namespace yoriai
