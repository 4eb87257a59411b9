#pragma once
// Schedules as an iCalendar file (RFC 5545), for any calendar program to
// import: one VCALENDAR with one VEVENT per schedule, in list order.
// Start and end are local times of the given time zone (an IANA name such
// as "Asia/Tokyo"), written with its TZID and a VTIMEZONE; when the zone is
// not a named one they are written in UTC, converted from this machine's
// local time. A schedule from 00:00 to 23:59 goes out as an event of whole
// days (dates only, DTEND the day after). Titles go out as UTF-8.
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
// first. The office's identity (store/OfficeIdentity.h) and `userText`
// make the events' UIDs ("yoriai-NNN-POSITION-SERIAL@OFFICE.invalid")
// stable and never those of another office, so importing the file again
// updates the events instead of doubling them. `now` is the stamp.
IcalExport ExportSchedules(const std::vector<ListRecord>& newestFirst, const std::string& officeId,
                           const std::string& userText, const std::string& zoneName, time_t now);

}  // namespace yoriai
