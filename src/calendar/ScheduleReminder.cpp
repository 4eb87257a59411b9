/*
 * Finds the schedules that start within the next `minutes` and words the notice for them. The list
 * is read and split by start time first; then one settings update compares the keys with those
 * already told, collects the new ones and writes the key list back.
 */
#include "calendar/ScheduleReminder.h"

#include <cstdio>
#include <set>
#include <sstream>

#include "calendar/ReminderSettings.h"
#include "calendar/ScheduleRecord.h"
#include "platform/Cp932.h"
#include "platform/OneLineText.h"

namespace yoriai {
namespace {

// Serial 12 starting 3 April 2024 at 9:05 gives "12@202404030905". The start is part of the key,
// so a schedule moved to another time counts as untold.
std::string StartKey(const ListRecord& rec) {
  char key[48];
  std::snprintf(key, sizeof key, "%d@%04d%02d%02d%02d%02d", rec.itemNumber, 1900 + rec.start.year,
                rec.start.mon + 1, rec.start.mday, rec.start.hour, rec.start.min);
  return key;
}

std::set<std::string> Entries(const std::string& text) {
  std::set<std::string> entries;
  std::stringstream list(text);
  for (std::string e; std::getline(list, e, ',');) {
    if (!e.empty()) entries.insert(e);
  }
  return entries;
}

}  // namespace

std::vector<DueReminder> TakeDueReminders(const SharedDir& net, const Profile& userSettings,
                                          std::string_view userText, int minutes, time_t now) {
  std::vector<DueReminder> due;
  if (minutes <= 0) return due;
  // A damaged list is told by the calendar, not at every check.
  SilentPrompt quiet;
  std::vector<ListRecord> schedules;
  if (!ReadSchedules(SharedDir(net, quiet), userText, schedules)) return due;
  std::vector<std::pair<std::string, ListRecord>> soon, later;  // keyed schedules not begun
  for (const ListRecord& rec : schedules) {
    const time_t start = LocalMoment(rec.start);
    // With `minutes` 10, a 9:00 start is soon from 8:50 until just before 9:00, and skipped from
    // 9:00 on.
    if (start == time_t(-1) || start <= now) continue;
    (start - time_t(minutes) * 60 <= now ? soon : later).emplace_back(StartKey(rec), rec);
  }
  if (soon.empty()) return due;
  (void)userSettings.Update([&](ProfileText& text) {
    const std::set<std::string> told = Entries(ReadSetting(text, setting::kReminded));
    std::string kept;
    for (const auto& [key, rec] : soon) {
      if (!told.count(key)) due.push_back({rec.PlainTitle(), rec.start, rec.end});
      kept += key + ",";
    }
    // Keys told under a longer `minutes` are kept, so shortening it does not tell them again.
    for (const auto& [key, rec] : later) {
      if (told.count(key)) kept += key + ",";
    }
    if (!kept.empty()) kept.pop_back();
    // With nothing new to tell, the stored list is left as it is, passed schedules included.
    return !due.empty() && text.Set(setting::kReminded.section, setting::kReminded.key, kept);
  });
  return due;
}

std::string ReminderNotice(const std::vector<DueReminder>& due) {
  std::string text;
  for (const DueReminder& d : due) {
    char times[32];
    std::snprintf(times, sizeof times, "%02d:%02d%s%02d:%02d ", d.start.hour, d.start.min,
                  Utf8ToSjis("～").value_or("").c_str(), d.end.hour, d.end.min);
    if (!text.empty()) text += "\n";
    text += times + MarkControlCharacters(d.title);  // one line each
  }
  return text;
}

}  // namespace yoriai
