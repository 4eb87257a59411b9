/*
 * Reads the schedule lists of several users and lays each out as seven days. ReadWeek gives each
 * reading a prompt of its own, so a failed read becomes text in that person's row and the loop
 * goes on to the next person.
 */
#include "calendar/ColleaguesWeek.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "calendar/CalendarDate.h"
#include "calendar/ScheduleRecord.h"
#include "platform/Cp932.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

// Keeps the first message a reading shows, for the person's row.
class RowPrompt final : public Prompt {
 public:
  void ShowMessage(const std::string& text, MessageIcon) override {
    if (first.empty()) first = text;
  }
  bool AskYesNo(const std::string&) override { return false; }
  std::string first;
};

ColleagueWeek ReadWeek(const SharedDir& net, const Colleague& person, const DateTime& sunday) {
  ColleagueWeek week{person, {}, {}};
  // Declared before dir, which is given it, so that it is destroyed after dir.
  RowPrompt prompt;
  const SharedDir dir(net, prompt);
  std::vector<ListRecord> records;
  if (!ReadSchedules(dir, UserNumberText(person.number), records)) {
    // A failed read without a message still needs a text, since an empty problem means the list
    // was read.
    week.problem = prompt.first.empty() ? "ファイルの入力に失敗しました" : prompt.first;
    return week;
  }
  auto start = [](const ListRecord& r) { return std::tuple(DateKey(r.start), r.start.hour, r.start.min); };
  // Sorting before the split leaves each day in order of start; equal starts keep the order read.
  std::stable_sort(records.begin(), records.end(),
                   [&](const ListRecord& a, const ListRecord& b) { return start(a) < start(b); });
  for (size_t i = 0; i < week.days.size(); ++i) {
    const int32_t key = DateKey(AddDays(sunday, int(i)));
    for (const ListRecord& r : records) {
      // A schedule from Tuesday to Thursday is copied whole into days 2, 3 and 4.
      if (DateKey(r.start) <= key && key <= DateKey(r.end)) week.days[i].push_back(r);
    }
  }
  return week;
}

}  // namespace

std::vector<ColleagueWeek> ReadColleaguesWeek(const SharedDir& dir, const std::vector<Colleague>& persons,
                                              const DateTime& sunday) {
  std::vector<ColleagueWeek> weeks;
  for (const Colleague& person : persons) weeks.push_back(ReadWeek(dir, person, sunday));
  return weeks;
}

// The times are not cut to the day: a schedule from Tuesday 09:00 to Thursday 18:00 gives
// 09:00～18:00 for each of its days.
std::string ColleagueCellTimes(const ListRecord& rec) {
  char start[16], end[16];
  std::snprintf(start, sizeof start, "%02d:%02d", rec.start.hour, rec.start.min);
  std::snprintf(end, sizeof end, "%02d:%02d", rec.end.hour, rec.end.min);
  return start + ProgramTextSjis("～") + end;
}

}  // namespace yoriai
