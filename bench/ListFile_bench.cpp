// Whole-list operations on lists of 1,000, 10,000 and 32,767 records (the
// most a list holds): building the lines a list window shows, and deleting
// one entry (a locked rewrite of the list), each beside a floor doing the
// same work in bare calls: the same opens, locks, identity checks, reads,
// writes, syncs and listings, the lines built from the record bytes at the
// format's offsets (no record decoder, no line formatter), and checked
// equal to the program's once.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BareFormat.h"
#include "BenchDir.h"
#include "mail/MailLists.h"
#include "memo/MemoList.h"
#include "store/ListDelete.h"
#include "store/ListFile.h"
#include "store/ListRecord.h"
#include "store/SharedDir.h"

namespace yoriai::bench {
namespace {

std::array<uint8_t, kListRecordSize> BenchRecord(int kind, int number) {
  ListRecord rec;
  rec.kind = kind;
  rec.partner = 7;
  rec.name = "\x8e\x52\x93\x63";  // two Shift-JIS characters
  rec.itemNumber = number;
  rec.date = DateTime{0, 30, 9, 1 + number % 28, number % 12, 126};
  rec.title = "\x89\xef\x8b\x63 no. " + std::to_string(number);
  return EncodeListRecord(rec);
}

// Writes a list of `records` records in user 005's mailbox.
void FillList(const SharedDir& dir, std::string_view name, int kind, int records) {
  std::vector<uint8_t> bytes;
  bytes.reserve(size_t(records) * kListRecordSize);
  for (int i = 1; i <= records; ++i) {
    auto rec = BenchRecord(kind, i);
    bytes.insert(bytes.end(), rec.begin(), rec.end());
  }
  (void)dir.MakeDirectory(dir.MakeNetPath("005"));
  if (!dir.ReplaceFile(dir.MakeUserPath("005", name), bytes).ok()) std::abort();
}

// A scratch office with a full list in user 005's mailbox.
struct FilledList {
  FilledList(std::string_view name, int kind, int n) : records(n) { FillList(dir, name, kind, records); }
  // The mailbox also holds the text of each of its memos but the newest.
  void WithTexts() const {
    for (int i = 1; i < records; ++i) {
      char text[64];
      std::snprintf(text, sizeof text, "/005/mem%04d.txt", i);
      ::close(::open((tmp.path() + text).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    }
  }
  int records;
  BenchDir tmp;
  SilentPrompt prompt;
  SharedDir dir{DefaultEnv(), prompt, tmp.path()};
};

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgName("items")->Arg(1000)->Arg(10000)->Arg(kMaxListRecords)->Unit(benchmark::kMillisecond);
}

void BM_LoadListBox(benchmark::State& state) {
  const FilledList list("rcvlst.yra", 2, int(state.range(0)));
  const SharedDir& dir = list.dir;
  std::vector<ListLine> lines;
  for (auto _ : state) {
    lines.clear();
    if (!LoadListBox(dir, "005", kReceivedMail, 5, lines) || lines.size() != size_t(list.records)) {
      state.SkipWithError("load failed");
    }
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_LoadListBox)->Apply(Sizes);

// The received list's lines built from the record bytes as the format
// lays them out, in bare code: no record decoder, no line formatter.
const char kUnread[] = "\x96\xa2\x93\xc7";                                         // 未読
const char kSama[] = "\x97\x6c";                                                   // 様
const char kPhone[] = "\x97\x6c\x82\xa9\x82\xe7\x93\x64\x98\x62\x82\xc5\x82\xb7";  // 様から電話です

std::string ReceivedLineBare(const uint8_t* rec) {
  const int kind = rec[1], flags = rec[2];
  std::string line;
  line.reserve(160);
  line += kind == 1 ? '1' : '2';
  line += flags == 1 || flags == 3 ? '1' : '0';
  if (rec[0] == 0) line += kUnread;
  line += '\t';
  Put2(line, Int16At(rec, 40 + 8) + 1);  // date block: month 0-11 ...
  line += '/';
  Put2(line, Int16At(rec, 40 + 6));  // ... day, hours, minutes
  line += ' ';
  Put2(line, Int16At(rec, 40 + 4));
  line += ':';
  Put2(line, Int16At(rec, 40 + 2));
  line += '\t';
  const size_t nameStart = line.size();
  line += TextAt(rec, 14, 22);
  MarkAnyControls(line, nameStart);
  line += kSama;
  line.resize(nameStart + SjisFit(std::string_view(line).substr(nameStart), 10));
  line += '\t';
  const size_t titleStart = line.size();
  line += TextAt(rec, 76, 180);
  // Unscrambled and looked at for control bytes in one pass.
  const uint8_t shift = flags == 2 || flags == 3 ? 1 : 0;
  bool control = false;
  for (size_t i = titleStart; i < line.size(); ++i) {
    line[i] = char(uint8_t(line[i]) - shift);
    control = control || IsControlByte(uint8_t(line[i]));
  }
  if (control) MarkControls(line, titleStart);
  if (kind == 1) line += kPhone;
  return line;
}

// The lines of the list at `path`, newest first, in bare calls.
bool LoadReceivedBare(const std::string& path, std::vector<ListLine>& lines) {
  lines.clear();
  int fd;
  const int64_t size = BareOpen(path, O_RDONLY, F_RDLCK, fd);
  auto bytes = size < 0 ? nullptr : BareReadAll(fd, size);
  ::close(fd);
  if (!bytes) return false;
  const int64_t count = size / int64_t(kListRecordSize);
  lines.reserve(size_t(count));
  for (int64_t n = count - 1; n >= 0; --n) {
    const uint8_t* rec = bytes.get() + size_t(n) * kListRecordSize;
    lines.push_back({ReceivedLineBare(rec), int(n), EntryIdentity{Int16At(rec, 38), Int16At(rec, 36)}});
  }
  return true;
}

void BM_LoadListBoxBare(benchmark::State& state) {
  const FilledList list("rcvlst.yra", 2, int(state.range(0)));
  const std::string path = list.tmp.path() + "/005/rcvlst.yra";
  std::vector<ListLine> lines, program;
  // The floor builds exactly the program's lines.
  if (!LoadReceivedBare(path, lines) || !LoadListBox(list.dir, "005", kReceivedMail, 5, program) ||
      !std::equal(lines.begin(), lines.end(), program.begin(), program.end(),
                  [](const auto& a, const auto& b) {
                    return a.text == b.text && a.index == b.index && a.identity == b.identity;
                  })) {
    state.SkipWithError("the floor's lines differ from the program's");
  }
  for (auto _ : state) {
    if (!LoadReceivedBare(path, lines)) state.SkipWithError("bare read failed");
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_LoadListBoxBare)->Apply(Sizes);

void BM_DeleteEntry(benchmark::State& state) {
  const FilledList list("memolst.yra", 3, int(state.range(0)));
  list.WithTexts();
  const SharedDir& dir = list.dir;
  const auto newest = BenchRecord(3, list.records);
  const EntryIdentity shown{list.records, 0};
  for (auto _ : state) {
    // The newest line is deleted and put back, so every round sees the same list.
    bool removed = false;
    if (!DeleteEntry(dir, "005", kMemos, list.records, 0, shown, removed) || !removed)
      state.SkipWithError("not deleted");
    state.PauseTiming();
    if (!dir.AppendRecord(dir.MakeUserPath("005", "memolst.yra"), newest).ok()) {
      state.SkipWithError("append failed");
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteEntry)->Apply(Sizes);

// What deleting the newest memo does, in bare calls: the list opened and
// locked exclusively, read, the record found by its identity, the kept
// records written to a temporary file that is flushed and renamed over the
// list, the directory flushed; then the memo's body file is deleted (it
// does not exist: one failed open, and a stat of the upper-case spelling
// other copies may have written it in).
void BM_DeleteEntryBare(benchmark::State& state) {
  const FilledList list("memolst.yra", 3, int(state.range(0)));
  list.WithTexts();
  const SharedDir& dir = list.dir;
  const std::string mailbox = list.tmp.path() + "/005";
  const std::string path = mailbox + "/memolst.yra";
  const std::string temp = mailbox + "/~yra00000000.tmp";
  const std::string body = mailbox + "/mem" + std::to_string(list.records) + ".txt";
  const std::string upper = mailbox + "/MEM" + std::to_string(list.records) + ".TXT";
  const auto newest = BenchRecord(3, list.records);
  const EntryIdentity shown{list.records, 0};
  for (auto _ : state) {
    int fd;
    const int64_t size = BareOpen(path, O_RDWR, F_WRLCK, fd);
    auto bytes = size < 0 ? nullptr : BareReadAll(fd, size);
    if (!bytes) state.SkipWithError("bare read failed");
    const int64_t count = size / int64_t(kListRecordSize);
    int64_t found = count - 1;
    auto identityAt = [&](int64_t n) {
      const uint8_t* rec = bytes.get() + size_t(n) * kListRecordSize;
      return EntryIdentity{Int16At(rec, 38), Int16At(rec, 36)};
    };
    while (found >= 0 && !(identityAt(found) == shown)) --found;
    if (found < 0) state.SkipWithError("not found");
    std::memmove(bytes.get() + found * int64_t(kListRecordSize),
                 bytes.get() + (found + 1) * int64_t(kListRecordSize),
                 size_t(count - found - 1) * kListRecordSize);
    const size_t keptBytes = size_t(count - 1) * kListRecordSize;
    const int out = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0 || ::pwrite(out, bytes.get(), keptBytes, 0) != ssize_t(keptBytes) || ::fsync(out) != 0 ||
        ::close(out) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
      state.SkipWithError("bare rewrite failed");
    }
    const int dfd = ::open(mailbox.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dfd);
    ::close(dfd);
    ::close(fd);
    struct stat st {};
    if (::open(body.c_str(), O_RDWR | O_CLOEXEC) >= 0 || ::stat(upper.c_str(), &st) == 0) {
      state.SkipWithError("body file exists");
    }
    state.PauseTiming();
    if (!dir.AppendRecord(dir.MakeUserPath("005", "memolst.yra"), newest).ok()) {
      state.SkipWithError("append failed");
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteEntryBare)->Apply(Sizes);

}  // namespace
}  // namespace yoriai::bench
