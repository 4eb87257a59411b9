#pragma once
// The colleagues' week: the schedules of several users for one week,
// Sunday to Saturday, side by side. Each list is read as the calendar
// reads its owner's own, and nothing is written.
#include <array>
#include <string>
#include <vector>

#include "store/ListRecord.h"
#include "store/SharedDir.h"

namespace yoriai {

struct Colleague {
  int number = 0;
  std::string name;  // Shift-JIS
  bool operator==(const Colleague&) const = default;
};

struct ColleagueWeek {
  Colleague person;
  // Empty when the list was read; else what the reading met (UTF-8,
  // "ファイルの形式が違います" or "ファイルの入力に失敗しました"), shown in the
  // person's row instead of his schedules.
  std::string problem;
  // The schedules covering each day, Sunday first, by their start.
  std::array<std::vector<ListRecord>, 7> days;
};

// The week of each person, in the given order, for the week beginning
// on Sunday `sunday`. A reading's messages go into its row, none to the
// prompt.
std::vector<ColleagueWeek> ReadColleaguesWeek(const SharedDir& dir, const std::vector<Colleague>& persons,
                                              const DateTime& sunday);

// The times of a schedule in a day's cell, "HH:MM～HH:MM" (Shift-JIS);
// its title goes on the line below.
std::string ColleagueCellTimes(const ListRecord& rec);

}  // namespace yoriai
