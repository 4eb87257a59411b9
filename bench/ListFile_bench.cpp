// Whole-list operations on a list of 10,000 records: building the lines a
// list window shows, and deleting one entry (a locked rewrite of the list),
// each beside a floor doing the same work in bare calls: the same opens,
// locks, identity checks, reads, writes and syncs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "BenchDir.h"
#include "store/ListDelete.h"
#include "store/ListFile.h"
#include "store/ListRecord.h"
#include "store/ReadBitmap.h"
#include "store/SharedDir.h"

namespace yoriai::bench {
namespace {

constexpr int kRecords = 10000;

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

// Writes a list of kRecords records in `user`'s mailbox.
void FillList(const SharedDir& dir, std::string_view name, int kind) {
  std::vector<uint8_t> bytes;
  bytes.reserve(kRecords * kListRecordSize);
  for (int i = 1; i <= kRecords; ++i) {
    auto rec = BenchRecord(kind, i);
    bytes.insert(bytes.end(), rec.begin(), rec.end());
  }
  (void)dir.MakeDirectory(dir.MakeNetPath("005"));
  if (!dir.ReplaceFile(dir.MakeUserPath("005", name), bytes).ok()) std::abort();
}

// A scratch office with a full list in user 005's mailbox.
struct FilledList {
  FilledList(std::string_view name, int kind) { FillList(dir, name, kind); }
  BenchDir tmp;
  SilentPrompt prompt;
  SharedDir dir{DefaultEnv(), prompt, tmp.path()};
};

void BM_LoadListBox10000(benchmark::State& state) {
  const FilledList list("rcvlst.yra", 2);
  const SharedDir& dir = list.dir;
  std::vector<ListLine> lines;
  for (auto _ : state) {
    lines.clear();
    if (!LoadListBox(dir, "005", kListReceived, 5, lines) || lines.size() != kRecords) {
      state.SkipWithError("load failed");
    }
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_LoadListBox10000)->Unit(benchmark::kMillisecond);

// Open, lock and the identity check of an open: the descriptor's and the
// name's identity agree. The file's size, or -1.
int64_t BareOpen(const std::string& path, int flags, short lockType, int& fd) {
  fd = ::open(path.c_str(), flags | O_CLOEXEC);
  struct stat byFd {}, byName {};
  if (fd < 0 || !BareLock(fd, lockType) || ::fstat(fd, &byFd) != 0 || ::stat(path.c_str(), &byName) != 0 ||
      byFd.st_ino != byName.st_ino) {
    return -1;
  }
  return byFd.st_size;
}

// The whole file in one read into a buffer that is not zero-filled.
std::unique_ptr<uint8_t[]> BareReadAll(int fd, int64_t size) {
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(size)]);
  if (::pread(fd, buffer.get(), size_t(size), 0) != size) return nullptr;
  return buffer;
}

std::span<const uint8_t, kListRecordSize> RecordAt(const uint8_t* bytes, int64_t n) {
  return std::span<const uint8_t, kListRecordSize>(bytes + size_t(n) * kListRecordSize, kListRecordSize);
}

void BM_LoadListBox10000Bare(benchmark::State& state) {
  const FilledList list("rcvlst.yra", 2);
  const std::string path = list.tmp.path() + "/005/rcvlst.yra";
  const ReadBitmap read;
  std::vector<ListLine> lines;
  for (auto _ : state) {
    lines.clear();
    int fd;
    const int64_t size = BareOpen(path, O_RDONLY, F_RDLCK, fd);
    auto bytes = size < 0 ? nullptr : BareReadAll(fd, size);
    if (!bytes) state.SkipWithError("bare read failed");
    const int64_t count = size / int64_t(kListRecordSize);
    lines.reserve(size_t(count));
    for (int64_t n = count - 1; n >= 0; --n) {
      const ListRecord rec = DecodeListRecord(RecordAt(bytes.get(), n));
      lines.push_back({FormatListLine(kListReceived, rec, int(n), read), int(n), EntryIdentity::Of(rec)});
    }
    ::close(fd);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_LoadListBox10000Bare)->Unit(benchmark::kMillisecond);

void BM_DeleteEntry10000(benchmark::State& state) {
  const FilledList list("memolst.yra", 3);
  const SharedDir& dir = list.dir;
  const ListContext context{5, "bbs"};
  const auto newest = BenchRecord(3, kRecords);
  const EntryIdentity shown{kRecords, 0};
  for (auto _ : state) {
    // The newest line is deleted and put back, so every round sees the same list.
    if (!DeleteEntry(dir, context, kListMemos, kRecords, 0, shown)) state.SkipWithError("not deleted");
    state.PauseTiming();
    if (!dir.AppendRecord(dir.MakeUserPath("005", "memolst.yra"), newest).ok()) {
      state.SkipWithError("append failed");
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteEntry10000)->Unit(benchmark::kMillisecond);

// What deleting the newest memo does, in bare calls: the list opened and
// locked exclusively, read, the record found by its identity, the kept
// records written to a temporary file that is flushed and renamed over the
// list, the directory flushed; then the memo's body file is deleted (it
// does not exist: one failed open).
void BM_DeleteEntry10000Bare(benchmark::State& state) {
  const FilledList list("memolst.yra", 3);
  const SharedDir& dir = list.dir;
  const std::string mailbox = list.tmp.path() + "/005";
  const std::string path = mailbox + "/memolst.yra";
  const std::string temp = mailbox + "/~yra00000000.tmp";
  const std::string body = mailbox + "/mem" + std::to_string(kRecords) + ".txt";
  const auto newest = BenchRecord(3, kRecords);
  const EntryIdentity shown{kRecords, 0};
  for (auto _ : state) {
    int fd;
    const int64_t size = BareOpen(path, O_RDWR, F_WRLCK, fd);
    auto bytes = size < 0 ? nullptr : BareReadAll(fd, size);
    if (!bytes) state.SkipWithError("bare read failed");
    const int64_t count = size / int64_t(kListRecordSize);
    int64_t found = count - 1;
    while (found >= 0 && !(EntryIdentity::Of(RecordAt(bytes.get(), found)) == shown)) --found;
    if (found < 0) state.SkipWithError("not found");
    std::memmove(bytes.get() + found * int64_t(kListRecordSize), bytes.get() + (found + 1) * int64_t(kListRecordSize),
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
    if (::open(body.c_str(), O_RDWR | O_CLOEXEC) >= 0) state.SkipWithError("body file exists");
    state.PauseTiming();
    if (!dir.AppendRecord(dir.MakeUserPath("005", "memolst.yra"), newest).ok()) {
      state.SkipWithError("append failed");
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteEntry10000Bare)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace yoriai::bench
