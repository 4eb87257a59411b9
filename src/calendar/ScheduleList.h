#pragma once
// The schedule list (calendar/ScheduleRecord.h) as the day's list shows
// it, a line per schedule, newest first:
//   "%04d/%02d/%02d %02d:%02d ～ %04d/%02d/%02d %02d:%02d " title
// (start and end: the full year, month, day, hour, minute; the title cut
// to 75 bytes, so the line ends before the start block would). Schedules
// are changed through their own dialog, never deleted from the list.
#include "store/ListFile.h"

namespace yoriai {

extern const ListDescriptor kSchedules;

}  // namespace yoriai
