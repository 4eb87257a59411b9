// The calendar at office scale: 1,000, 10,000 and 32,767 schedules, ten a
// day, each a scrambled title, every seventh running over three days. The
// month view after the list changed (read, the month's schedules chosen,
// decoded and sorted by start) and the day list (read, the day's lines in
// text order), each beside a floor doing the same work in bare calls from
// the list's bytes, its result checked equal to the program's once. And
// `schedule list --day` beside listing every schedule, as yoriai-cli does
// them, the first beside the day list's floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BareFormat.h"
#include "BenchDir.h"
#include "calendar/CalendarDate.h"
#include "calendar/CalendarView.h"
#include "calendar/ScheduleList.h"
#include "calendar/ScheduleRecord.h"
#include "store/ListFile.h"

namespace yoriai::bench {
namespace {

constexpr int kPerDay = 10;
// The shown month, February 2020, and a day in it; the schedules start on
// 1 January 2020, so every list fills the month alike.
const DateTime kShown{0, 0, 0, 10, 1, 120};
constexpr int32_t kShownDay = 1200210;

// A scratch office whose user 005 has `count` schedules.
struct Schedules {
  explicit Schedules(int count) {
    std::vector<DateTime> days;  // day d after 1 January 2020
    for (DateTime d{0, 0, 0, 1, 0, 120}; int(days.size()) < count / kPerDay + 3;) {
      days.push_back(d);
      if (++d.mday > DaysInMonth(d.year, d.mon)) {
        d.mday = 1;
        if (++d.mon == 12) d = DateTime{0, 0, 0, 1, 0, d.year + 1};
      }
    }
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
      ScheduleEntry entry;
      entry.owner = 5;
      entry.ownerName = "\x8e\x52\x93\x63";
      entry.title = "\x89\xef\x8b\x63 no. " + std::to_string(i + 1);
      entry.start = days[size_t(i / kPerDay)];
      entry.start.hour = 8 + i % kPerDay;
      entry.end = days[size_t(i / kPerDay + (i % 7 == 0 ? 2 : 0))];
      entry.end.hour = entry.start.hour + 1;
      const auto rec = EncodeListRecord(MakeScheduleRecord(entry, i % 9999 + 1, entry.start));
      bytes.insert(bytes.end(), rec.begin(), rec.end());
    }
    (void)dir.MakeDirectory(dir.MakeNetPath("005"));
    (void)dir.MakeDirectory(dir.MakeNetPath("005\\sch"));
    if (!dir.ReplaceFile(dir.MakeUserPath("005\\sch", "schlst.yra"), bytes).ok()) std::abort();
  }
  std::string path() const { return tmp.path() + "/005/sch/schlst.yra"; }

  BenchDir tmp;
  SilentPrompt prompt;
  SharedDir dir{DefaultEnv(), prompt, tmp.path()};
};

// The list's bytes under a shared lock, in bare calls, into a buffer kept
// from call to call as the calendar keeps its list; the record count.
const uint8_t* ReadBare(const std::string& path, std::vector<uint8_t>& kept, int64_t& count) {
  int fd;
  const int64_t size = BareOpen(path, O_RDONLY, F_RDLCK, fd);
  if (size >= 0) kept.resize(size_t(size));
  const bool read = size >= 0 && ::pread(fd, kept.data(), size_t(size), 0) == size;
  ::close(fd);
  count = read ? size / int64_t(kListRecordSize) : 0;
  return kept.data();
}

// The date key of the date-time block at `offset`: day, month, year are
// its fields 3, 4, 5.
int32_t KeyAt(const uint8_t* rec, size_t offset) {
  return Int16At(rec, offset + 10) * 10000 + (Int16At(rec, offset + 8) + 1) * 100 + Int16At(rec, offset + 6);
}

// The title as the user reads it: flags 2 or 3 store every byte one higher.
std::string PlainTitleAt(const uint8_t* rec) {
  std::string title(TextAt(rec, 76, 180));
  if (rec[2] == 2 || rec[2] == 3) {
    for (char& c : title) c = char(uint8_t(c) - 1);
  }
  return title;
}

// --- The month view ---

struct Placed {
  int slot, index;
  std::string title;
};

std::vector<Placed> MonthBare(const std::string& path, const CalendarView& view, std::vector<uint8_t>& kept) {
  int64_t count;
  const uint8_t* bytes = ReadBare(path, kept, count);
  const int32_t first = kShown.year * 10000 + (kShown.mon + 1) * 100 + 1;
  const int32_t last = first + view.daysInMonth() - 1;
  struct Found {
    int32_t key;
    int hour, min;
    Placed placed;
  };
  std::vector<Found> found;
  for (int64_t n = count - 1; n >= 0; --n) {
    const uint8_t* rec = bytes + size_t(n) * kListRecordSize;
    const int32_t start = KeyAt(rec, 152);
    if (start > last || KeyAt(rec, 170) < first) continue;
    const int slot = view.firstWeekday() + (start < first ? 0 : start - first);
    found.push_back({start, Int16At(rec, 152 + 4), Int16At(rec, 152 + 2),
                     Placed{slot, int(count - 1 - n), PlainTitleAt(rec)}});
  }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::tie(a.key, a.hour, a.min) < std::tie(b.key, b.hour, b.min);
  });
  std::vector<Placed> placed;
  placed.reserve(found.size());
  for (Found& f : found) placed.push_back(std::move(f.placed));
  return placed;
}

std::vector<PlacedSchedule> MonthProgram(const Schedules& s, const CalendarView& view, ScheduleList& list) {
  if (!list.Read(s.dir, "005")) return {};
  return PlaceSchedules(view, list);
}

void BM_CalendarMonth(benchmark::State& state, int count) {
  const Schedules s(count);
  const CalendarView view(kShown);
  ScheduleList list;  // kept, as the view keeps it; read again each time as after a change
  for (auto _ : state) benchmark::DoNotOptimize(MonthProgram(s, view, list).data());
}

void BM_CalendarMonthBare(benchmark::State& state, int count) {
  const Schedules s(count);
  const CalendarView view(kShown);
  std::vector<uint8_t> kept;
  ScheduleList list;
  const auto floor = MonthBare(s.path(), view, kept);
  const auto program = MonthProgram(s, view, list);
  if (floor.empty() ||
      !std::equal(floor.begin(), floor.end(), program.begin(), program.end(), [](auto& a, auto& b) {
        return a.slot == b.slot && a.index == b.index && a.title == b.title;
      })) {
    state.SkipWithError("the floor's month differs from the program's");
  }
  for (auto _ : state) benchmark::DoNotOptimize(MonthBare(s.path(), view, kept).data());
}

// --- The day list ---

// "%04d/%02d/%02d %02d:%02d" of the date-time block at `offset`.
void PutTime(std::string& line, const uint8_t* rec, size_t offset) {
  line += std::to_string(1900 + Int16At(rec, offset + 10));
  line += '/';
  Put02(line, Int16At(rec, offset + 8) + 1);
  line += '/';
  Put02(line, Int16At(rec, offset + 6));
  line += ' ';
  Put02(line, Int16At(rec, offset + 4));
  line += ':';
  Put02(line, Int16At(rec, offset + 2));
}

std::vector<std::string> DayBare(const std::string& path, int32_t day, std::vector<uint8_t>& kept) {
  int64_t count;
  const uint8_t* bytes = ReadBare(path, kept, count);
  std::vector<std::pair<std::string, int>> lines;
  for (int64_t n = count - 1; n >= 0; --n) {
    const uint8_t* rec = bytes + size_t(n) * kListRecordSize;
    if (KeyAt(rec, 152) > day || KeyAt(rec, 170) < day) continue;
    std::string line;
    line.reserve(80);
    PutTime(line, rec, 152);
    line += " \x81\x60 ";  // ～
    PutTime(line, rec, 170);
    line += ' ';
    const std::string title = PlainTitleAt(rec);
    line.append(title, 0, SjisFit(title, 75));  // the title ends before the start block
    lines.emplace_back(std::move(line), int(count - 1 - n));
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (auto& l : lines) out.push_back(std::move(l.first));
  return out;
}

std::vector<std::string> DayProgram(const Schedules& s, int32_t day, ScheduleList& list) {
  if (!list.Read(s.dir, "005")) return {};
  return DayListLines(list, day);
}

void BM_CalendarDayList(benchmark::State& state, int count) {
  const Schedules s(count);
  ScheduleList list;
  for (auto _ : state) benchmark::DoNotOptimize(DayProgram(s, kShownDay, list).data());
}

void BM_CalendarDayListBare(benchmark::State& state, int count) {
  const Schedules s(count);
  std::vector<uint8_t> kept;
  ScheduleList list;
  const auto floor = DayBare(s.path(), kShownDay, kept);
  if (floor.empty() || floor != DayProgram(s, kShownDay, list)) {
    state.SkipWithError("the floor's day list differs from the program's");
  }
  for (auto _ : state) benchmark::DoNotOptimize(DayBare(s.path(), kShownDay, kept).data());
}

// --- yoriai-cli: `schedule list --day` and `schedule list` ---

void BM_ScheduleListDayCli(benchmark::State& state, int count) {
  const Schedules s(count);
  for (auto _ : state) {
    ScheduleList list;  // a new one each time, as each command reads the list anew
    if (!list.Read(s.dir, "005")) state.SkipWithError("not read");
    benchmark::DoNotOptimize(DayListLines(list, kShownDay).data());
  }
}

// The day list's floor as a command reads it: a buffer of its own each time.
void BM_ScheduleListDayCliBare(benchmark::State& state, int count) {
  const Schedules s(count);
  ScheduleList list;
  std::vector<uint8_t> once;
  if (DayBare(s.path(), kShownDay, once) != DayProgram(s, kShownDay, list)) {
    state.SkipWithError("the floor's day list differs from the program's");
  }
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    benchmark::DoNotOptimize(DayBare(s.path(), kShownDay, bytes).data());
  }
}

void BM_ScheduleListAllCli(benchmark::State& state, int count) {
  const Schedules s(count);
  std::vector<ListLine> lines;
  for (auto _ : state) {
    if (!LoadListBox(s.dir, "005\\sch", kSchedules, 5, lines)) state.SkipWithError("not read");
    benchmark::DoNotOptimize(lines.data());
  }
}

// Names without a slash ("BM_CalendarMonth10000" beside
// "BM_CalendarMonth10000Bare"), as tools/bench-ratios.py pairs them.
const bool kRegistered = [] {
  using Bench = void (*)(benchmark::State&, int);
  const std::pair<const char*, Bench> benches[] = {
      {"BM_CalendarMonth", BM_CalendarMonth},
      {"BM_CalendarMonthBare", BM_CalendarMonthBare},
      {"BM_CalendarDayList", BM_CalendarDayList},
      {"BM_CalendarDayListBare", BM_CalendarDayListBare},
      {"BM_ScheduleListDayCli", BM_ScheduleListDayCli},
      {"BM_ScheduleListDayCliBare", BM_ScheduleListDayCliBare},
      {"BM_ScheduleListAllCli", BM_ScheduleListAllCli},
  };
  for (int count : {1000, 10000, 32767}) {
    for (const auto& [name, bench] : benches) {
      std::string full = name;
      const size_t bare = full.rfind("Bare");
      full.insert(bare == std::string::npos || bare + 4 != full.size() ? full.size() : bare,
                  std::to_string(count));
      benchmark::RegisterBenchmark(full.c_str(), bench, count)->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace yoriai::bench
