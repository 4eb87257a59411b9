/*
 * Fills an office with sample board data. AddDemoStatuses reads the user registry, then gives each
 * person a display list of all users and a status for today. The last person also gets a status
 * for tomorrow, and the shared destination list is written at the end. The first failure stops the
 * run, and what was written before it stays.
 */
#include "board/DemoStatuses.h"

#include "board/Destinations.h"
#include "board/StatusFiles.h"
#include "platform/Cp932.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

// Once converted to Shift-JIS, the texts have to fit the record: 40 bytes for the destination and
// 8 for the free text. An empty free text lets the board show the time back.
struct DemoStatus {
  const char* destination;  // UTF-8
  ClockTime back;
  const char* freeText;
};

// By registration order; the last one is also away tomorrow.
constexpr DemoStatus kToday[] = {
    {"在席", {0, 0}, ""},
    {"外出（新宿の得意先）", {15, 30}, ""},
    {"出張（大阪支店）", {0, 0}, "直帰"},
    {"会議室", {11, 0}, ""},
};
constexpr DemoStatus kTomorrow = {"休暇", {0, 0}, "終日"};

// The office's destination list, which the status entry's 行先 offers.
constexpr const char* kDestinations[] = {"在席", "外出", "会議室", "打合せ", "来客中",
                                         "出張", "研修", "休憩",   "休暇"};

Status SaveDestinationList(const SharedDir& dir) {
  std::string text;
  // The CR LF after each entry is what ParseDestinations splits the list on.
  for (const char* d : kDestinations) text += ProgramTextSjis(d) + "\r\n";
  return dir.ReplaceFile(SharedDestinationsPath(dir),
                         std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool Save(const SharedDir& dir, const UserRecord& person, Date date, const DemoStatus& status) {
  BoardRecord r;
  r.name = person.name;
  r.destination = ProgramTextSjis(status.destination);
  r.returnTime = status.back;
  r.freeText = ProgramTextSjis(status.freeText);
  r.arrival = {9, 0};
  r.departure = {18, 0};
  StampBoardRecord(r, person.name, dir.env().Now());
  return SaveBoardRecord(dir, person.numberText, date, r);
}

}  // namespace

Status AddDemoStatuses(const SharedDir& dir) {
  std::vector<UserRecord> people;
  if (Status s = ReadUserRegistry(dir, people); !s.ok()) return s;
  std::vector<uint8_t> displayList;
  for (const UserRecord& person : people) {
    // Built afresh from name and number, so nothing else in a registry record is carried into the
    // display lists.
    const auto bytes = EncodeUserRecord(MakeUserRecord(person.name, person.number));
    displayList.insert(displayList.end(), bytes.begin(), bytes.end());
  }
  const Date today = LocalDate(dir.env().Now());
  for (size_t i = 0; i < people.size(); ++i) {
    const UserRecord& person = people[i];
    if (Status s = dir.ReplaceFile(dir.MakeUserPath(person.numberText, kUserRegistryName), displayList);
        !s.ok()) {
      return s;
    }
    // The samples repeat when there are more people than entries: with four samples, the fifth
    // person (i = 4) gets the first again.
    if (!Save(dir, person, today, kToday[i % std::size(kToday)])) {
      return Status::Fail(kDosGeneralFailure, dir.MakeUserPath(person.numberText, kStatusFileName));
    }
  }
  // Adding the day on the sys_days count carries over month and year ends, so 31 December leads to
  // 1 January.
  const Date tomorrow{std::chrono::sys_days(today) + std::chrono::days(1)};
  // The test for an empty registry must come first, since back() on an empty vector is undefined.
  if (!people.empty() && !Save(dir, people.back(), tomorrow, kTomorrow)) {
    return Status::Fail(kDosGeneralFailure, DatedStatusPath(dir, people.back().numberText, tomorrow));
  }
  return SaveDestinationList(dir);
}

}  // namespace yoriai
