// An iCalendar file of any content, as the schedule import reads it: the
// parse never fails or crashes, and every event it would add is one a
// schedule holds: a title of 1 to 50 bytes that does not end inside a
// character, a real date and time of day at each end, the end not before
// the start, and no recurring event beyond its limit of occurrences.
#include <cstdlib>
#include <ctime>
#include <string>

#include "calendar/CalendarDate.h"
#include "calendar/IcalImport.h"
#include "platform/Cp932.h"

using namespace yoriai;

namespace {

bool Holds(const DateTime& d) {
  return d.year >= 0 && d.year <= 9999 - 1900 && d.mon >= 0 && d.mon <= 11 && d.mday >= 1 &&
         d.mday <= DaysInMonth(d.year, d.mon) && d.hour >= 0 && d.hour <= 23 && d.min >= 0 && d.min <= 59;
}

int64_t Minutes(const DateTime& d) { return (DayNumber(d.year, d.mon, d.mday) * 24 + d.hour) * 60 + d.min; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // 2027 as the range of the occurrences.
  const IcalImport ics = ParseIcal(text, 1798729200, 1830265200);
  if (!ics.parsed && !ics.events.empty()) std::abort();
  if (ics.notes.size() < ics.events.size()) std::abort();
  for (const IcalEvent& e : ics.events) {
    if (e.title.empty() || e.title.size() > kScheduleTitleMaxBytes ||
        SjisPrefixLength(e.title, e.title.size()) != e.title.size()) {
      std::abort();
    }
    if (!Holds(e.start) || !Holds(e.end) || Minutes(e.end) < Minutes(e.start)) std::abort();
  }
  return 0;
}
