// Searching 10,000 received mails for a text no mail holds (so every title,
// name and body is looked at), beside reading every body once through the
// shared-file layer: the search should cost little more than the reading
// (in a Release build, 145 ms against 123 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchDir.h"
#include "mail/MailLists.h"
#include "mail/MailRecord.h"
#include "mail/MailSearch.h"
#include "platform/Cp932.h"
#include "store/BodyFile.h"
#include "store/ItemCounter.h"
#include "store/ItemName.h"
#include "store/ListFile.h"
#include "store/ListRecord.h"
#include "store/Scramble.h"
#include "store/SharedDir.h"

namespace yoriai::bench {
namespace {

constexpr int kMails = 10000;

// A mailbox 005 of kMails mails, each with a scrambled body of some
// Japanese lines (about 600 bytes); serials wrap after 9999 as they do.
struct FilledMailbox {
  FilledMailbox() {
    (void)dir.MakeDirectory(dir.MakeNetPath("005"));
    std::string line = Utf8ToSjis("お世話になっております。ﾊﾝｶｸの見積書をお送りします。\r\n").value_or("");
    std::string body;
    for (int i = 0; i < 8; ++i) body += line;
    std::vector<uint8_t> list;
    for (int i = 0; i < kMails; ++i) {
      ListRecord rec;
      rec.kind = 2;
      rec.flags = 2;
      rec.partner = 7;
      rec.name = Utf8ToSjis("山田太郎").value_or("");
      rec.itemNumber = i % kMaxSerial + 1;
      rec.date = DateTime{0, 30, 9, 1 + i % 28, i % 12, 126};
      rec.title = Utf8ToSjis("会議の件 " + std::to_string(i)).value_or("");
      ScrambleText(rec.title, kScrambleShift);
      const auto bytes = EncodeListRecord(rec);
      list.insert(list.end(), bytes.begin(), bytes.end());
      if (i < kMaxSerial && !WriteBodyFile(dir, "005", body, rec.itemNumber, kPrefixRcv, 2).ok())
        std::abort();
    }
    if (!dir.ReplaceFile(dir.MakeUserPath("005", "rcvlst.yra"), list).ok()) std::abort();
    if (!LoadListBox(dir, "005", kReceivedMail, 5, lines) || lines.size() != kMails) std::abort();
  }
  BenchDir tmp;
  SilentPrompt prompt;
  SharedDir dir{DefaultEnv(), prompt, tmp.path()};
  std::vector<ListLine> lines;
};

const FilledMailbox& Mailbox() {
  static const FilledMailbox box;
  return box;
}

void BM_ReadEveryBody10000(benchmark::State& state) {
  const FilledMailbox& box = Mailbox();
  std::vector<ListRecord> records;
  if (!ReadListRecords(box.dir, box.dir.MakeUserPath("005", "rcvlst.yra"), records))
    state.SkipWithError("list");
  for (auto _ : state) {
    size_t bytes = 0;
    for (const ListRecord& rec : records) {
      BodyView view;
      (void)ShowBodyFile(box.dir, MakeItemPath(box.dir, "005", rec.itemNumber, kPrefixRcv, kExtTxt),
                         rec.flags, view);
      bytes += view.text.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadEveryBody10000)->Unit(benchmark::kMillisecond);

void BM_SearchMail10000(benchmark::State& state) {
  const FilledMailbox& box = Mailbox();
  const SearchText text("どこにもない");
  for (auto _ : state) {
    auto found = MatchingLines(box.dir, MailListSearch(box.dir, 5, kListReceived), box.lines, text);
    if (!found.empty()) state.SkipWithError("found");
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_SearchMail10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace yoriai::bench
