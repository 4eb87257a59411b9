#pragma once
// Calendar arithmetic on date-time blocks (year counted from 1900, month
// from 0), as the calendar window and the schedule readers use it.
//
// A date key, year * 10000 + (month + 1) * 100 + day, compares dates in
// calendar order; a schedule covers a day when start key <= day key <= end
// key. A day number counts days from 1 January of year 1 (day 0) in the
// Gregorian calendar; it gives the weekday and the distance between dates.
#include <cstdint>
#include <ctime>

#include "store/ListRecord.h"

namespace yoriai {

// Leap year of year-since-1900 `year`: divisible by 4 and not by 100, or by 400.
bool IsLeapYear(int year);
// Days of month `mon` (0-11) of `year`; 0 for a month number outside 0-11.
int DaysInMonth(int year, int mon);
// Days since 1 January of year 1; the day of the month may exceed the
// month's length (31 February counts as 3 March).
int64_t DayNumber(int year, int mon, int mday);
// 0 Sunday .. 6 Saturday.
int DayOfWeek(int year, int mon, int mday);
inline int DayOfWeek(const DateTime& d) { return DayOfWeek(d.year, d.mon, d.mday); }
// Weekday of the 1st of the date's month.
int FirstWeekday(const DateTime& d);
inline int32_t DateKey(int year, int mon, int mday) { return year * 10000 + (mon + 1) * 100 + mday; }
inline int32_t DateKey(const DateTime& d) { return DateKey(d.year, d.mon, d.mday); }

// The same day of the previous or next month, year carried; the day is
// kept even when the new month is shorter.
DateTime PreviousMonth(DateTime d);
DateTime NextMonth(DateTime d);
// The last day of the previous month and the 1st of the next one.
DateTime LastDayOfPreviousMonth(DateTime d);
DateTime FirstDayOfNextMonth(DateTime d);
// The date `days` days away (-6..6 at most one month away), carried into
// the neighbouring month as the calendar moves.
DateTime AddDays(DateTime d, int days);

}  // namespace yoriai
