// status set, status present, board.
#include <cstdio>
#include <iostream>

#include "board/BoardListing.h"
#include "board/StatusFiles.h"
#include "cli/Commands.h"
#include "users/UserRegistry.h"

namespace yoriai::cli {
namespace {

// The number is kept in the form UserNumberText gives, not as typed, so "5" and "005" lead to the
// same person and the same stored status.
struct Person {
  std::string name;  // Shift-JIS
  std::string numberText;
};

// A registered user by the number typed ("5" or "005").
std::optional<Person> FindPerson(Session& session, const std::string& typed) {
  // A word that is no number and a number nobody holds both end as an empty name and share one
  // message. A non-empty name therefore implies that `number` is set, which the dereference at the
  // end relies on.
  auto number = ParseNumber(typed, 1, kMaxUserNumber);
  std::string name = number ? FindUserByNumber(session.dir(), *number) : std::string{};
  if (name.empty()) {
    Fail(kExitRefused, "登録されていない利用者です: " + typed);
    return std::nullopt;
  }
  return Person{name, UserNumberText(*number)};
}

// The trailing %c catches leftovers: "2024-05-01" converts three fields and passes, "2024-05-01x"
// converts four and is refused. date.ok() then rejects days the calendar lacks, such as
// 2024-02-30.
std::optional<Date> ParseDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &end) != 3) return std::nullopt;
  Date date{std::chrono::year(y), std::chrono::month(unsigned(m)), std::chrono::day(unsigned(d))};
  return date.ok() ? std::optional(date) : std::nullopt;
}

// Exactly two conversions are required, so "9:05" gives 9 and 5 while "9:05x" converts a third
// field and is refused. IsClockTime decides the range.
std::optional<ClockTime> ParseClock(const std::string& text) {
  int h = -1, m = -1;
  char end = 0;
  if (std::sscanf(text.c_str(), "%2d:%2d%c", &h, &m, &end) != 2 || !IsClockTime(h, m)) return std::nullopt;
  return ClockTime{h, m};
}

// A text option as Shift-JIS of at most `max` bytes.
bool TakeText(const Args& args, const char* option, size_t max, const char* what, std::string& field) {
  auto value = args.Value(option);
  // An absent option counts as success and leaves `field` untouched; false means that the command
  // must stop.
  if (!value) return true;
  auto sjis = OneLineArg(*value);
  if (!sjis) return false;
  // The limit applies after the conversion, so a character that takes two bytes in Shift-JIS
  // counts twice.
  if (sjis->size() > max) {
    Fail(kExitRefused, std::string(what) + "は" + std::to_string(max) + "バイト以内で入力してください");
    return false;
  }
  field = *sjis;
  return true;
}

// Keeps the same contract as TakeText: true without the option, and `field` is written only with a
// valid time.
bool TakeClock(const Args& args, const char* option, ClockTime& field) {
  auto value = args.Value(option);
  if (!value) return true;
  auto t = ParseClock(*value);
  if (!t) {
    Fail(kExitRefused, "時刻は00:00から23:59までで入力してください: " + *value);
    return false;
  }
  field = *t;
  return true;
}

}  // namespace

// Two people are involved: the status belongs to the target, which is --for or else the session's
// user, while the stamp names the writer. Both have to be registered, and the writer is looked up
// first.
int StatusSetCommand(Session& session, const Args& args) {
  auto writer = FindPerson(session, session.userText());
  auto target = writer ? FindPerson(session, args.Value("--for").value_or(session.userText())) : std::nullopt;
  if (!target) return kExitRefused;
  Date date = LocalDate(session.dir().env().Now());
  if (auto typed = args.Value("--date")) {
    auto parsed = ParseDate(*typed);
    if (!parsed) return Fail(kExitRefused, "日付はYYYY-MM-DDで入力してください: " + *typed);
    date = *parsed;
  }
  // Checked first, then applied to the status as stored, in one hold of its
  // file: another copy's change made meanwhile stays.
  BoardRecord given;
  // The chain stops at the first bad option, and the stored status has not been touched by then.
  if (!TakeText(args, "--dest", kDestinationMax, "行先", given.destination) ||
      !TakeText(args, "--note", kFreeTextMax, "戻り時間の文字", given.freeText) ||
      !TakeClock(args, "--return", given.returnTime) || !TakeClock(args, "--arrive", given.arrival) ||
      !TakeClock(args, "--leave", given.departure)) {
    return kExitRefused;
  }
  const time_t now = session.dir().env().Now();
  const bool saved =
      ChangeBoardRecord(session.dir(), target->numberText, target->name, date, [&](BoardRecord& r) {
        r.name = target->name;
        // A new return time shows only without the old free text.
        if (args.Has("--return")) r.freeText.clear();
        // Only options that were given are copied, so the other fields of the stored record keep
        // their values.
        if (args.Has("--dest")) r.destination = given.destination;
        // This has to come after the clearing above. With --return 15:00 and --note X the old text
        // is cleared first and X then stays.
        if (args.Has("--note")) r.freeText = given.freeText;
        if (args.Has("--return")) r.returnTime = given.returnTime;
        if (args.Has("--arrive")) r.arrival = given.arrival;
        if (args.Has("--leave")) r.departure = given.departure;
        // The stamp carries the writer's name even when the status is somebody else's.
        StampBoardRecord(r, writer->name, now);
      });
  return saved ? kExitOk : kExitRefused;
}

// The writer is checked before the target here too, so an unregistered session user cannot mark
// anybody present.
int StatusPresentCommand(Session& session, const Args& args) {
  auto writer = FindPerson(session, session.userText());
  auto target = writer ? FindPerson(session, args.positional[0]) : std::nullopt;
  if (!target) return kExitRefused;
  return MarkPresent(session.dir(), target->numberText, target->name, writer->name) ? kExitOk : kExitRefused;
}

int BoardCommand(Session& session, const Args&) {
  for (const BoardRow& row : ListBoard(session.dir(), session.userText()))
    std::cout << Out(row.text, kLine) << '\n';
  return kExitOk;
}

}  // namespace yoriai::cli
