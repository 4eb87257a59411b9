#pragma once
// Schedules in from an iCalendar file (RFC 5545): each VEVENT becomes a
// schedule of the importing user.
//
// - Times become local times of this machine: a time with a named zone (a
//   VTIMEZONE of the file, or a zone the library knows by its TZID) or in
//   UTC is converted; a floating time is taken as local as it stands.
// - An event of dates only (all day) runs from 00:00 of its first day to
//   23:59 of its last (DTEND is the day after, RFC 5545).
// - A recurring event (RRULE, RDATE, less EXDATE) gives one schedule per
//   occurrence that starts within [from, to); a single event is taken
//   whatever its date.
// - The SUMMARY is the title: control characters become spaces, and it is
//   cut to 50 bytes of Shift-JIS at a character boundary. An event whose
//   title Shift-JIS cannot write, whose times are missing, in an unknown
//   zone, outside the years a schedule holds, or ending before it starts,
//   is left out and said so.
// - An event with the same title, start and end as a schedule already in
//   the list (or earlier in the file) is not added twice.
//
// The new schedules are appended together under one exclusive open of the
// list: all of them, or after a failure none.
#include <ctime>
#include <string>
#include <vector>

#include "calendar/ScheduleRecord.h"
#include "store/SharedDir.h"

namespace yoriai {

// Occurrences of one recurring event beyond this are left out (and said).
constexpr int kMaxOccurrences = 1000;

struct IcalEvent {
  std::string title;  // Shift-JIS, as it will be stored
  DateTime start, end;
};

// What became of one event (or occurrence) of the file.
struct IcalNote {
  std::string summary;  // UTF-8, as the file has it
  std::string when;     // UTF-8 "YYYY/MM/DD HH:MM ～ YYYY/MM/DD HH:MM", empty when unknown
  std::string why;      // UTF-8; empty for an event that is added
};

struct IcalImport {
  bool parsed = false;  // false: not an iCalendar file
  std::vector<IcalEvent> events;
  std::vector<IcalNote> notes;  // one per entry of `events` first, in order, then those left out
};

// The events of `text` (the whole file) as schedules; [from, to) bounds the
// occurrences of recurring events.
IcalImport ParseIcal(const std::string& text, time_t from, time_t to);

// Appends the events of `import` that are not in `owner`'s list yet;
// `notes` of those already there get why. Fails (nothing appended) when
// the list cannot be read or written, or would exceed what it may hold.
Status AddImportedSchedules(const SharedDir& dir, int owner, const std::string& ownerName,
                            IcalImport& import);

}  // namespace yoriai
