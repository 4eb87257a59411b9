#pragma once
// Schedules for tests: a date-time block by calendar date, and a schedule
// record written byte by byte as the stored format lays it out.
#include <string>

#include "Bytes.h"
#include "calendar/CalendarDate.h"

namespace yoriai::test {

// A date-time block of year Y, month M (1-12), day D, with its weekday.
inline DateTime Day(int y, int m, int d, int hour = 0, int min = 0) {
  DateTime t{0, min, hour, d, m - 1, y - 1900};
  t.wday = DayOfWeek(t);
  return t;
}

// A title as flags 2 stores it: every byte one higher.
inline std::string Scrambled(std::string s) {
  for (char& c : s) c = char(uint8_t(c) + 1);
  return s;
}

// A schedule record of 佐藤花子 (5): kind 4, the serial twice, entered on
// 1 January 2026 00:00 (a Thursday, day 0 of the year), the stored title,
// from 30 March 2026 9:30 to 2 April 17:00 with seconds and the last
// three fields 0.
inline Bytes ScheduleBytes(int flags, int serial, const std::string& storedTitle) {
  Bytes b(256);
  b.U8(1, 4).U8(2, uint8_t(flags)).U16(12, 5).Text(14, Sjis("佐藤花子"));
  b.U16(36, uint16_t(serial)).U16(38, uint16_t(serial));
  b.Date(40, 0, 0, 0, 1, 0, 126, 4, 0, 0);
  b.Text(76, storedTitle);
  b.Date(152, 0, 30, 9, 30, 2, 126).Date(170, 0, 0, 17, 2, 3, 126);
  return b;
}

}  // namespace yoriai::test
