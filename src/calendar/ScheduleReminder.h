#pragma once
// Reminders of the user's schedules: a desktop notice `minutes` (the
// per-user [Schedule] Reminder) before each start.
//
// A schedule is due while the time is within [start - minutes, start) and
// it has not been told yet: [Schedule] Reminded of the user's settings file
// lists the schedules told as "SERIAL@YYYYMMDDHHMM" (serial and start),
// separated by commas; a schedule whose start has passed is dropped from it
// at every write. Taking the due schedules and noting them is one locked
// update of that file, so a schedule is told once, also after a restart
// and by two copies of one user.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "store/ListRecord.h"
#include "store/Profile.h"
#include "store/SharedDir.h"

namespace yoriai {

struct DueReminder {
  std::string title;  // Shift-JIS, plain
  DateTime start, end;
};

// The schedules of `userText` due at `now`, noted as told in `userSettings`;
// none when `minutes` is 0 or the list or the settings cannot be read.
std::vector<DueReminder> TakeDueReminders(const SharedDir& net, const Profile& userSettings,
                                          std::string_view userText, int minutes, time_t now);

// The notice's text, Shift-JIS: one line "HH:MM～HH:MM title" per schedule.
std::string ReminderNotice(const std::vector<DueReminder>& due);

}  // namespace yoriai
