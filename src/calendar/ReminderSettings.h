#pragma once
// The schedule reminder's keys in the per-user settings file.
#include "settings/SettingsKeys.h"

namespace yoriai {

inline constexpr char kSectionSchedule[] = "Schedule";

namespace setting {

using enum SettingsFile;

// A desktop notice this many minutes before each of the user's schedules;
// 0 (and any value but those of kReminderChoices) is none.
inline constexpr IntSetting kReminder{kSectionSchedule, "Reminder", kPerUser, 0};
inline constexpr int kReminderChoices[] = {0, 5, 10, 15, 30};
// The schedules already told (ScheduleReminder.h).
inline constexpr StringSetting kReminded{kSectionSchedule, "Reminded", kPerUser, "", 1024};

inline constexpr const IntSetting* kReminderInts[] = {&kReminder};

}  // namespace setting

inline constexpr SettingsTable kReminderSettings{.ints = setting::kReminderInts};

}  // namespace yoriai
