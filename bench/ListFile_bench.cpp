// Whole-list operations on a list of 10,000 records: building the lines a
// list window shows, and deleting one entry (a locked rewrite of the list).
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchDir.h"
#include "store/ListDelete.h"
#include "store/ListFile.h"
#include "store/ListRecord.h"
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

void BM_LoadListBox10000(benchmark::State& state) {
  BenchDir tmp;
  SilentPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  FillList(dir, "rcvlst.yra", 2);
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

void BM_DeleteEntry10000(benchmark::State& state) {
  BenchDir tmp;
  SilentPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  FillList(dir, "memolst.yra", 3);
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

}  // namespace
}  // namespace yoriai::bench
