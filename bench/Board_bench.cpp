// The destination board of 999 people (the most the user numbers allow)
// as its listing reads it: every person's bord.yra written today, or
// yesterday (every morning: then today's advance entry is looked for, and
// there is none), without DST folders or with one each (people who enter
// statuses ahead). Beside a floor doing the same work in bare calls from
// the formats: the display list and each bord.yra opened, locked, checked
// and read, a stat of today's dated file where bord.yra is older than
// today, the rows built from the record bytes; checked equal to the
// program's rows once. The program's file-system calls per listing are
// counted (fs_calls).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "BareFormat.h"
#include "BenchDir.h"
#include "CountingEnv.h"
#include "board/BoardListing.h"
#include "users/UserRecord.h"

namespace yoriai::bench {
namespace {

constexpr int kPeople = 999;

enum class Written { kToday, kYesterday, kYesterdayWithDst };

// A scratch office of kPeople users, each listed in user 001's display
// list, each with a status.
struct Office {
  explicit Office(Written written) {
    const time_t when = env.Now() - (written == Written::kToday ? 0 : 86400);
    std::vector<uint8_t> list;
    for (int n = 1; n <= kPeople; ++n) {
      const std::string number = UserNumberText(n);
      const UserRecord user = MakeUserRecord("\x97\x98\x97\x70\x8e\xd2 " + std::to_string(n), n);
      const auto rec = EncodeUserRecord(user);
      list.insert(list.end(), rec.begin(), rec.end());
      (void)dir.MakeDirectory(dir.MakeNetPath(number));
      BoardRecord status;
      status.name = user.name;
      status.destination = n % 3 ? "\x8a\x4f\x8f\x6f"
                                 : "\x89\xef\x8b\x63\x8e\xba\x82\x60\x81\x40\x96\x7b\x8e\xd0\x82\xcc"
                                   "\x91\xe6\x88\xea\x89\xef\x8b\x63\x8e\xba\x82\xc5\x82\xb7\x81\x42";
      status.freeText = n % 5 ? "" : "\x92\xbc\x8b\x41";
      status.returnTime = {15, 30};
      status.arrival = {9, 0};
      status.departure = {18, n % 60};
      status.writer = user.name;
      status.written = WrittenAt(when);
      const auto bytes = EncodeBoardRecord(status);
      const std::string path = dir.MakeUserPath(number, kStatusFileName);
      if (!dir.ReplaceFile(path, bytes).ok()) std::abort();
      SetTime(path, when);
      if (written == Written::kYesterdayWithDst) {
        (void)dir.MakeDirectory(dir.MakeUserPath(number, kDatedStatusDirName));
        if (!dir.ReplaceFile(dir.MakeUserPath(number, "DST\\20200101.yra"), bytes).ok()) std::abort();
        SetTime(dir.MakeUserPath(number, kDatedStatusDirName), when);
      }
      SetTime(dir.MakeNetPath(number), when);
    }
    if (!dir.ReplaceFile(dir.MakeUserPath("001", "regist.yra"), list).ok()) std::abort();
    SetTime(dir.MakeNetPath("001"), when);
    SetTime(tmp.path(), when);
  }
  // Directories changed a moment ago are never remembered: the board is
  // looked at later than the statuses were written.
  static void SetTime(const std::string& path, time_t when) {
    const timeval times[2] = {{when - 60, 0}, {when - 60, 0}};
    if (::utimes(path.c_str(), times) != 0) std::abort();
  }

  BenchDir tmp;
  CountingEnv env;
  SilentPrompt prompt;
  SharedDir dir{env, prompt, tmp.path()};
};

// --- The floor ---

// Control characters in a text are the fixture's none.
void PutText(std::string& row, std::string_view text) {
  for (char c : text) {
    if (uint8_t(c) < 0x20 || c == 0x7f) std::abort();
  }
  row += text;
}

void PutClock(std::string& row, const uint8_t* rec, size_t offset) {
  Put2(row, int8_t(rec[offset]));
  row += "\x8e\x9e";  // 時
  Put2(row, int8_t(rec[offset + 1]));
  row += "\x95\xaa";  // 分
}

std::string RowBare(const uint8_t* rec) {
  std::string row;
  row.reserve(120);
  PutText(row, TextAt(rec, 0, 21));
  row += '\t';
  const std::string_view destination = TextAt(rec, 21, 41);
  PutText(row, destination.substr(0, SjisFit(destination, 30)));
  row += '\t';
  if (const std::string_view free = TextAt(rec, 128, 9); !free.empty()) {
    PutText(row, free);
  } else {
    PutClock(row, rec, 75);
  }
  row += '\t';
  PutClock(row, rec, 112);
  row += '\t';
  PutClock(row, rec, 115);
  row += '\t';
  Put2(row, rec[102] + 1);
  row += '/';
  Put2(row, rec[103]);
  row += ' ';
  Put2(row, rec[104]);
  row += ':';
  Put2(row, rec[105]);
  row += '\t';
  PutText(row, TextAt(rec, 78, 21));
  return row;
}

const char kHeader[] =
    "\x96\xbc\x91\x4f\t\x8d\x73\x90\xe6\t\x96\xdf\x82\xe8\x8e\x9e\x8a\xd4\t\x8f\x6f\x8e\xd0\x97\x5c\x92\xe8"
    "\t\x91\xde\x8e\xd0\x97\x5c\x92\xe8\t\x8b\x4c\x93\xfc\x93\xfa\x8e\x9e\t\x8b\x4c\x93\xfc\x8e\xd2";

std::vector<std::string> BoardBare(const std::string& root) {
  std::vector<std::string> rows{kHeader};
  int fd;
  const int64_t size = BareOpen(root + "/001/regist.yra", O_RDONLY, F_RDLCK, fd);
  auto list = size < 0 ? nullptr : BareReadAll(fd, size);
  ::close(fd);
  if (!list) return rows;
  const time_t now = ::time(nullptr);
  std::tm today{};
  ::localtime_r(&now, &today);
  today.tm_hour = today.tm_min = today.tm_sec = 0;
  const time_t midnight = ::mktime(&today);
  char dated[64];
  std::snprintf(dated, sizeof dated, "/DST/%04d%02d%02d.yra", today.tm_year + 1900, today.tm_mon + 1,
                today.tm_mday);
  rows.reserve(size_t(size) / kUserRecordSize + 1);
  for (int64_t off = 0; off + int64_t(kUserRecordSize) <= size; off += int64_t(kUserRecordSize)) {
    const std::string mailbox = root + "/" + std::string(TextAt(list.get() + off, 21, 4));
    const std::string path = mailbox + "/bord.yra";
    uint8_t rec[256];
    int status;
    struct stat st {};
    if (BareOpen(path, O_RDONLY, F_RDLCK, status) != 256 || ::pread(status, rec, 256, 0) != 256 ||
        ::fstat(status, &st) != 0) {
      std::abort();  // the fixture's statuses are whole
    }
    ::close(status);
    struct stat advance {};
    if (st.st_mtime < midnight && ::stat((mailbox + dated).c_str(), &advance) == 0) std::abort();
    rows.push_back(RowBare(rec));
  }
  return rows;
}

// --- The program ---

std::vector<std::string> BoardProgram(const Office& o) {
  std::vector<std::string> rows;
  for (BoardRow& row : ListBoard(o.dir, "001")) rows.push_back(std::move(row.text));
  return rows;
}

void BM_Board(benchmark::State& state, Written written) {
  Office o(written);
  (void)BoardProgram(o);  // what the first opening does (a promotion, a listing) is not counted
  const int64_t before = o.env.calls;
  int64_t rounds = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BoardProgram(o).data());
    ++rounds;
  }
  state.counters["fs_calls"] = double(o.env.calls - before) / double(rounds);
}

void BM_BoardBare(benchmark::State& state, Written written) {
  Office o(written);
  const auto floor = BoardBare(o.tmp.path());
  if (floor.size() != size_t(kPeople) + 1 || floor != BoardProgram(o)) {
    state.SkipWithError("the floor's rows differ from the program's");
  }
  for (auto _ : state) benchmark::DoNotOptimize(BoardBare(o.tmp.path()).data());
}

const bool kRegistered = [] {
  const std::pair<const char*, Written> cases[] = {
      {"BM_BoardToday999", Written::kToday},
      {"BM_BoardYesterday999", Written::kYesterday},
      {"BM_BoardYesterdayDst999", Written::kYesterdayWithDst},
  };
  for (const auto& [name, written] : cases) {
    benchmark::RegisterBenchmark(name, BM_Board, written)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(name) + "Bare").c_str(), BM_BoardBare, written)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace yoriai::bench
