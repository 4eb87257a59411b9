// schedule add, schedule list, schedule update, schedule delete, schedule export, schedule import.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "calendar/CalendarDate.h"
#include "calendar/CalendarView.h"
#include "calendar/IcalExport.h"
#include "calendar/IcalImport.h"
#include "calendar/ScheduleChanges.h"
#include "calendar/ScheduleList.h"
#include "calendar/ScheduleRecord.h"
#include "cli/Commands.h"
#include "store/ListFile.h"
#include "store/OfficeIdentity.h"
#include "users/UserRegistry.h"

namespace yoriai::cli {
namespace {

// "YYYY-MM-DD" and, with `withTime`, " HH:MM": a real local date and time
// of day.
std::optional<DateTime> ParseDateTime(const std::string& text, bool withTime) {
  int y, mo, d, h = 0, mi = 0;
  char tail;
  // The final %c catches trailing text: a date with more characters after it gives 4 instead of 3,
  // and a date with a time gives 6 instead of 5, so both are refused below.
  const int n = withTime ? std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &y, &mo, &d, &h, &mi, &tail)
                         : std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail);
  // The count is tested first because y, mo and d are unset when sscanf stops early. For
  // "2023-02-29" the count is 3, but day 29 is past DaysInMonth(123, 1), which is 28.
  if (n != (withTime ? 5 : 3) || y < 1900 || mo < 1 || mo > 12 || d < 1 ||
      d > DaysInMonth(y - 1900, mo - 1) || h < 0 || h > 23 || mi < 0 || mi > 59) {
    return std::nullopt;
  }
  // DateTime counts months from 0 and years from 1900, so "2025-04-01 09:30" becomes {0, 30, 9, 1,
  // 3, 125}.
  return DateTime{0, mi, h, d, mo - 1, y - 1900};
}

// A missing option and a malformed one give the same error line and nullopt, so callers return
// kExitUsage without printing more. Test for the option first where it may be left out.
std::optional<DateTime> DateTimeOption(const Args& args, const char* option, bool withTime) {
  auto value = args.Value(option);
  auto parsed = value ? ParseDateTime(*value, withTime) : std::nullopt;
  if (!parsed) {
    std::cerr << option << (withTime ? " は \"YYYY-MM-DD HH:MM\"" : " は YYYY-MM-DD")
              << " で指定してください\n";
  }
  return parsed;
}

// Gives an empty name when the registry cannot be read or does not hold the acting user; neither
// case is reported here.
std::string DisplayName(Session& session) {
  std::vector<UserRecord> users;
  if (ReadUserRegistry(session.dir(), users).ok()) {
    for (const auto& u : users) {
      if (u.number == session.userNumber()) return u.name;
    }
  }
  return {};
}

// The machine's time zone as an IANA name: TZ, /etc/timezone, or the
// target of /etc/localtime. Empty when none can be told.
std::string MachineTimeZone() {
  // An empty TZ counts as unset. The leading colon that POSIX allows is dropped, so ":Asia/Tokyo"
  // gives "Asia/Tokyo".
  if (const char* tz = std::getenv("TZ"); tz && *tz) return tz[0] == ':' ? tz + 1 : tz;
  std::ifstream file("/etc/timezone");
  std::string name;
  if (std::getline(file, name) && !name.empty()) return name;
  char link[512];
  // readlink adds no terminating zero, so the string below is built from the returned length. It
  // fails when the path is not a symbolic link, and the result is then empty.
  const ssize_t n = readlink("/etc/localtime", link, sizeof link - 1);
  if (n <= 0) return {};
  const std::string target(link, size_t(n));
  const size_t at = target.find("zoneinfo/");
  // 9 is the length of "zoneinfo/": a target of "/usr/share/zoneinfo/Asia/Tokyo" leaves
  // "Asia/Tokyo".
  return at == std::string::npos ? std::string() : target.substr(at + 9);
}

// The schedule LINE names in `schedule list` (newest first, one line per
// record) with the records it was read from.
struct LineSchedule {
  std::vector<ListRecord> records;
  // Points into `records` of the same object. Moving the struct keeps it valid because the vector
  // hands over its storage; a copy would still point into the source's vector, as would a change
  // that reallocates `records`.
  const ListRecord* record = nullptr;
  ShownSchedule shown;
};

std::optional<LineSchedule> LineArg(Session& session, const std::string& text) {
  LineSchedule found;
  if (!ReadSchedules(session.dir(), session.userText(), found.records)) return std::nullopt;
  auto line = ParseNumber(text, 0, int(found.records.size()) - 1);
  if (!line) {
    std::cerr << "その行はありません: " << text << '\n';
    return std::nullopt;
  }
  found.record = &found.records[size_t(*line)];
  found.shown = ShownSchedule::Of(*found.record, int(found.records.size()) - 1 - *line);
  return found;
}

// A change or deletion: a schedule no longer there is told as such.
int Written(const Status& s, bool changing = true) {
  if (s.ok()) return kExitOk;
  if (changing && s.dos == kDosFileNotFound) return Fail(kExitRefused, kScheduleGone);
  return Fail(kExitRefused, "予定を書き込めませんでした: " + s.path);
}

}  // namespace

int ScheduleAddCommand(Session& session, const Args& args) {
  auto title = OneLineArg(args.Value("--title").value_or(""));
  if (!title) return kExitRefused;
  if (title->empty()) return Fail(kExitRefused, kScheduleNoTitle);
  // The title is already Shift-JIS here, so the limit counts Shift-JIS bytes, not characters or
  // UTF-8 bytes.
  if (title->size() > kScheduleTitleMaxBytes) return Fail(kExitRefused, kScheduleTitleTooLong);
  auto start = DateTimeOption(args, "--start", true);
  auto end = DateTimeOption(args, "--end", true);
  // Both options are parsed before this test, so a bad start and a bad end are reported together.
  if (!start || !end) return kExitUsage;
  ScheduleEntry entry{session.userNumber(), DisplayName(session), *title, *start, *end, args.Has("--plain")};
  if (std::string problem = ScheduleEntryProblem(entry); !problem.empty()) return Fail(kExitRefused, problem);
  int serial = 0;
  const Status s = AppendSchedule(session.dir(), entry, serial);
  // Passing false keeps a file-not-found error from being told as a vanished schedule, since an
  // addition has no earlier schedule to lose.
  return s.ok() ? kExitOk : Written(s, false);
}

// The options not given keep the schedule's title, start and end, and
// whether its title is stored plain.
int ScheduleUpdateCommand(Session& session, const Args& args) {
  std::optional<std::string> title;
  if (auto value = args.Value("--title")) {
    if (!(title = OneLineArg(*value))) return kExitRefused;
  }
  std::optional<DateTime> start, end;
  // DateTimeOption treats absence as an error, so it is called only when the option has a value.
  // An absent one leaves `start` empty for value_or below.
  if (args.Value("--start") && !(start = DateTimeOption(args, "--start", true))) return kExitUsage;
  if (args.Value("--end") && !(end = DateTimeOption(args, "--end", true))) return kExitUsage;
  auto found = LineArg(session, args.positional[0]);
  if (!found) return kExitRefused;
  const ListRecord& old = *found->record;
  // The entry is built whole from the new values and the old record, then checked as one, so a new
  // start is also checked together with the end that was kept.
  ScheduleEntry entry{session.userNumber(),      DisplayName(session),  title.value_or(old.PlainTitle()),
                      start.value_or(old.start), end.value_or(old.end), StoredPlain(old)};
  if (std::string problem = ScheduleEntryProblem(entry); !problem.empty()) return Fail(kExitRefused, problem);
  return Written(ReplaceSchedule(session.dir(), found->shown, entry));
}

int ScheduleDeleteCommand(Session& session, const Args& args) {
  auto found = LineArg(session, args.positional[0]);
  if (!found) return kExitRefused;
  return Written(DeleteSchedule(session.dir(), session.userNumber(), found->shown));
}

int ScheduleListCommand(Session& session, const Args& args) {
  std::vector<std::string> lines;
  if (args.Has("--day")) {
    auto day = DateTimeOption(args, "--day", false);
    if (!day) return kExitUsage;
    // The day's schedules are chosen by the dates read in place; only they are decoded.
    ScheduleList list;
    if (!list.Read(session.dir(), session.userText())) return kExitRefused;
    // DateKey reduces the day asked for to the key by which DayListLines picks lines from the list
    // just read.
    lines = DayListLines(list, DateKey(*day));
  } else {
    std::vector<ListLine> listed;
    if (!LoadListBox(session.dir(), ScheduleDirectory(session.userText()), kSchedules, session.userNumber(),
                     listed)) {
      return kExitRefused;
    }
    for (auto& l : listed) lines.push_back(std::move(l.text));
  }
  for (const auto& line : lines) std::cout << Out(line, kLine) << '\n';
  return kExitOk;
}

int ScheduleExportCommand(Session& session, const Args& args) {
  std::vector<ListRecord> records;
  if (!ReadSchedules(session.dir(), session.userText(), records)) return kExitRefused;
  auto office = OfficeIdentity(session.dir());
  if (!office)
    return Fail(kExitRefused, "事務所の識別名を読み書きできません: " + std::string(kOfficeIdentityName));
  IcalExport ics =
      ExportSchedules(records, *office, session.userText(), MachineTimeZone(), session.dir().env().Now());
  // `skipped` holds indexes into `records`. These schedules are named on standard error, and the
  // exit code still depends on the writing alone.
  for (int i : ics.skipped) {
    std::cerr << "日時が正しくない予定は書き出しませんでした: "
              << Out(FormatListLine(kSchedules, records[size_t(i)], i), kLine) << '\n';
  }
  const std::string& file = args.positional[0];
  if (file == "-") {
    std::cout << ics.text;
    return std::cout.flush() ? kExitOk : kExitRefused;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // A failed open also shows up here, because it leaves the stream in a failed state. The flush
  // brings out write errors that buffering would hide until the destructor, which cannot report
  // them.
  if (!(out << ics.text) || !out.flush())
    return Fail(kExitRefused, "ファイルに書き込めませんでした: " + file);
  return kExitOk;
}

int ScheduleImportCommand(Session& session, const Args& args) {
  const DateTime today = LocalDateTime(session.dir().env().Now());
  // By default the range runs from today's midnight to the same date a year later. That end is
  // counted from today even when --from is given.
  DateTime from{0, 0, 0, today.mday, today.mon, today.year}, to = from;
  to.year += 1;
  // Month 1 is February. From 2024-02-29 the year step gives 2025-02-29, which does not exist, so
  // the 28th is used.
  if (to.mon == 1 && to.mday == 29 && DaysInMonth(to.year, 1) == 28) to.mday = 28;
  if (args.Has("--from")) {
    auto d = DateTimeOption(args, "--from", false);
    if (!d) return kExitUsage;
    from = *d;
  }
  if (args.Has("--to")) {
    auto d = DateTimeOption(args, "--to", false);
    if (!d) return kExitUsage;
    to = *d;
  }
  // --to names the last day of the range.
  const time_t end = args.Has("--to") ? LocalMoment(AddDays(to, 1)) : LocalMoment(to);
  // With --to the end is the midnight after the named day, so the same date for --from and --to is
  // a valid one-day range: 2025-04-01 twice ends at 2025-04-02 00:00.
  if (end <= LocalMoment(from)) return Fail(kExitRefused, "--to が --from より前になっています");
  const std::string& file = args.positional[0];
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  // Inserting an empty buffer sets the stream's fail bit, so an empty file is refused here as well
  // as one that cannot be opened.
  if (!in || !(text << in.rdbuf())) return Fail(kExitRefused, "ファイルを読み込めません: " + file);
  IcalImport ics = ParseIcal(text.str(), LocalMoment(from), end);
  if (!ics.parsed) return Fail(kExitRefused, "iCalendar のファイルではありません: " + file);
  const Status s = AddImportedSchedules(session.dir(), session.userNumber(), DisplayName(session), ics);
  if (!s.ok()) return Fail(kExitRefused, "予定を書き込めませんでした: " + s.path);
  bool leftOut = false;
  for (size_t i = 0; i < ics.notes.size(); ++i) {
    const IcalNote& n = ics.notes[i];
    const bool added = n.why.empty();
    // The notes at indexes below events.size() belong to the events, and a reason there marks a
    // duplicate. With 2 events and 3 notes, a reason on note 1 leaves the exit code at 0, while
    // one on note 2 makes it 1.
    const bool duplicate = i < ics.events.size() && !added;
    leftOut = leftOut || (!added && !duplicate);
    std::cout << (added ? "追加" : "除外") << '\t' << n.when << '\t' << Out(n.summary, kLocal);
    if (!added) std::cout << '\t' << n.why;
    std::cout << '\n';
  }
  return leftOut ? kExitRefused : kExitOk;
}

}  // namespace yoriai::cli
