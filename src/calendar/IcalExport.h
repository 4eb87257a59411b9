#pragma once
// Schedules as an iCalendar file (RFC 5545), for any calendar program to
// import: one VCALENDAR with one VEVENT per schedule, in list order.
// Start and end are local times of the given time zone (an IANA name such
// as "Asia/Tokyo"), written with its TZID and a VTIMEZONE; when the zone is
// unknown they are floating local times. Titles go out as UTF-8.
#include <ctime>
#include <string>
#include <vector>

#include "store/ListRecord.h"

namespace yoriai {

struct IcalExport {
  std::string text;  // the iCalendar file, CR LF lines
  // Indexes (newest first, as given) of schedules left out because their
  // start or end is not a date and time of day, or the end comes before
  // the start.
  std::vector<int> skipped;
};

// `newestFirst` as ReadSchedules gives it; the events come out oldest
// first. `userText` makes the events' UIDs stable, so importing the file
// again updates the events instead of doubling them. `now` is the stamp.
IcalExport ExportSchedules(const std::vector<ListRecord>& newestFirst, const std::string& userText,
                           const std::string& zoneName, time_t now);

}  // namespace yoriai
