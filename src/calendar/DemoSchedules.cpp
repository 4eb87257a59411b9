#include "calendar/DemoSchedules.h"

#include <vector>

#include "calendar/CalendarDate.h"
#include "calendar/ScheduleRecord.h"
#include "platform/Cp932.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

// Demo schedules around today: the first day's offset, start and end.
struct DemoSchedule {
  int fromDay, startHour, startMin, toDay, endHour, endMin;
  const char* title;  // UTF-8
};

constexpr DemoSchedule kDemoSchedules[] = {
    {-2, 15, 0, -2, 16, 0, "月例報告会"},
    {0, 10, 0, 0, 11, 30, "定例会議"},
    {0, 14, 0, 0, 15, 0, "来客（見積の打合せ）"},
    {2, 9, 0, 4, 18, 0, "出張 大阪支店"},
    {7, 13, 30, 7, 17, 0, "研修"},
};

DateTime DemoTime(const DateTime& today, int day, int hour, int min) {
  DateTime d = AddDays(today, day);
  d.hour = hour;
  d.min = min;
  return d;
}

// A few schedules for the demo user `number`; each user gets a different
// selection, the first user's titles stored plain, the others scrambled.
Status AddUserSchedules(const SharedDir& dir, int number, const std::string& name) {
  const DateTime today = LocalDateTime(dir.env().Now());
  int index = 0;
  for (const DemoSchedule& d : kDemoSchedules) {
    if (++index % 4 == number % 4) continue;
    const ScheduleEntry entry{number,
                              name,
                              ProgramTextSjis(d.title),
                              DemoTime(today, d.fromDay, d.startHour, d.startMin),
                              DemoTime(today, d.toDay, d.endHour, d.endMin),
                              number == 1};
    int serial = 0;
    if (Status s = AppendSchedule(dir, entry, serial); !s) return s;
  }
  return Status::Ok();
}

}  // namespace

Status AddDemoSchedules(const SharedDir& dir) {
  std::vector<UserRecord> users;
  if (Status s = ReadUserRegistry(dir, users); !s.ok()) return s;
  for (const UserRecord& u : users) {
    if (Status s = AddUserSchedules(dir, u.number, u.name); !s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace yoriai
