// Opening the oldest mail of a received list of 1,000, 10,000 and 32,767
// items (the most a list holds): the record at the line's place marked
// read, the sender's copy found in his sent list of as many items and
// marked (searched from the end, where new records are: the oldest is the
// farthest), the body read and the attachment list looked for. Beside a
// floor in bare calls written from the formats, reading the sent list
// backwards in 64 KiB pieces and comparing identities on the raw bytes;
// its marks and body are checked equal to the program's once.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BareFormat.h"
#include "BenchDir.h"
#include "mail/Reading.h"
#include "store/ListRecord.h"

namespace yoriai::bench {
namespace {

constexpr int kReader = 5;
constexpr int kSender = 7;
constexpr size_t kRecord = kListRecordSize;
constexpr size_t kReadTime = 58;  // the read time's date block in a mail record
const std::string kBody = "\x89\xef\x8b\x63\x82\xcc\x8c\x8f\x82\xc5\x82\xb7\r\n";  // Shift-JIS text

std::string Box(int user) {
  char text[8];
  std::snprintf(text, sizeof text, "/%03d", user);
  return text;
}

void WriteWhole(const std::string& path, const void* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || ::write(fd, data, size) != ssize_t(size) || ::close(fd) != 0) std::abort();
}

// The reader's received list and the sender's sent list, each of `items`
// mails between them (item number and sender serial i for the i-th), all
// unread; a body file for each received mail; the mailboxes dated a minute
// back, as where nobody wrote just now.
struct Mailboxes {
  explicit Mailboxes(int n) : items(n) {
    std::vector<uint8_t> received, sent;
    for (int i = 1; i <= items; ++i) {
      ListRecord rec;
      rec.kind = 2;
      rec.flags = 2;
      rec.name = "\x8e\x52\x93\x63";
      rec.senderSerial = rec.itemNumber = i;
      rec.date = DateTime{0, 30, 9, 1 + i % 28, i % 12, 126};
      rec.title = "\x8a\xf0\x8c\x64";  // scrambled
      rec.partner = kSender;
      auto bytes = EncodeListRecord(rec);
      received.insert(received.end(), bytes.begin(), bytes.end());
      rec.partner = kReader;
      bytes = EncodeListRecord(rec);
      sent.insert(sent.end(), bytes.begin(), bytes.end());
    }
    ::mkdir((tmp.path() + Box(kReader)).c_str(), 0777);
    ::mkdir((tmp.path() + Box(kSender)).c_str(), 0777);
    WriteWhole(ReceivedList(), received.data(), received.size());
    WriteWhole(SentList(), sent.data(), sent.size());
    std::string stored = kBody;
    for (char& c : stored) c = char(uint8_t(c) + 1);  // bodies of flags 1 to 3 are stored scrambled
    for (int i = 1; i <= items; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/rcv%04d.txt", i);
      WriteWhole(tmp.path() + Box(kReader) + name, stored.data(), stored.size());
    }
    const timespec old[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
    for (int user : {kReader, kSender}) ::utimensat(AT_FDCWD, (tmp.path() + Box(user)).c_str(), old, 0);
  }
  std::string ReceivedList() const { return tmp.path() + Box(kReader) + "/rcvlst.yra"; }
  std::string SentList() const { return tmp.path() + Box(kSender) + "/sndlst.yra"; }

  // The oldest mail and its sent copy unread again, so every round marks them.
  void Unread() const {
    for (const std::string& path : {ReceivedList(), SentList()}) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      const uint8_t unread = 0;
      if (fd < 0 || ::pwrite(fd, &unread, 1, 0) != 1 || ::close(fd) != 0) std::abort();
    }
  }

  // The oldest received record and its sent copy, without their read
  // times, which follow the clock.
  std::pair<std::vector<uint8_t>, std::vector<uint8_t>> Marks() const {
    auto first = [](const std::string& path) {
      std::vector<uint8_t> rec(kRecord);
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::pread(fd, rec.data(), kRecord, 0) != ssize_t(kRecord)) std::abort();
      ::close(fd);
      std::fill(rec.begin() + kReadTime, rec.begin() + kReadTime + 18, 0);
      return rec;
    };
    return {first(ReceivedList()), first(SentList())};
  }

  int items;
  BenchDir tmp;
};

Mailboxes& MailboxesOf(int items) {
  static std::map<int, std::unique_ptr<Mailboxes>> boxes;
  auto& box = boxes[items];
  if (!box) box = std::make_unique<Mailboxes>(items);
  return *box;
}

// The oldest line opened and shown as the mail window does; its body text.
std::string OpenOldest(const SharedDir& dir, int items) {
  ListRecord record;
  const EntryIdentity oldest{1, 1};
  if (OpenReceivedItem(dir, kReader, items, items - 1, oldest, nullptr, record) != OpenedItem::kMail)
    return "";
  const MailView view = LoadMailView(dir, kReader, record, false);
  return view.bodyStatus.ok() && !view.attachments ? view.body.text : "";
}

void BM_OpenOldestMail(benchmark::State& state) {
  const Mailboxes& boxes = MailboxesOf(int(state.range(0)));
  SilentPrompt prompt;
  const SharedDir dir(DefaultEnv(), prompt, boxes.tmp.path());
  for (auto _ : state) {
    if (OpenOldest(dir, boxes.items) != kBody) state.SkipWithError("not opened");
    state.PauseTiming();
    boxes.Unread();
    state.ResumeTiming();
  }
}

// Bare calls: the read mark (status 1 and the local time) on a record.
void MarkRead(uint8_t* rec) {
  rec[0] = 1;
  const time_t now = time(nullptr);
  tm t{};
  localtime_r(&now, &t);
  const int fields[9] = {t.tm_sec,  t.tm_min,  t.tm_hour, t.tm_mday, t.tm_mon,
                         t.tm_year, t.tm_wday, t.tm_yday, 0};
  for (size_t i = 0; i < 9; ++i) {
    rec[kReadTime + 2 * i] = uint8_t(fields[i] & 0xFF);
    rec[kReadTime + 2 * i + 1] = uint8_t(fields[i] >> 8 & 0xFF);
  }
}

bool IsOldest(const uint8_t* rec) { return Int16At(rec, 38) == 1 && Int16At(rec, 36) == 1; }

std::string OpenOldestBare(const std::string& root) {
  // The line's place in the reader's list holds the record: one read.
  int fd;
  if (BareOpen(root + Box(kReader) + "/rcvlst.yra", O_RDWR, F_WRLCK, fd) < 0) return "";
  uint8_t rec[kRecord];
  if (::pread(fd, rec, kRecord, 0) != ssize_t(kRecord) || !IsOldest(rec)) return "";
  const bool marking = rec[0] == 0;
  if (marking) {
    MarkRead(rec);
    if (::pwrite(fd, rec, kRecord, 0) != ssize_t(kRecord)) return "";
  }
  ::close(fd);
  // The sender's copy, from the end in 64 KiB pieces.
  if (marking) {
    const int64_t size = BareOpen(root + Box(kSender) + "/sndlst.yra", O_RDWR, F_WRLCK, fd);
    if (size < 0) return "";
    constexpr int64_t kPiece = 256;
    std::unique_ptr<uint8_t[]> piece(new uint8_t[kPiece * kRecord]);
    int64_t found = -1;
    for (int64_t end = size / int64_t(kRecord); end > 0 && found < 0;) {
      const int64_t begin = std::max<int64_t>(0, end - kPiece);
      const size_t bytes = size_t(end - begin) * kRecord;
      if (::pread(fd, piece.get(), bytes, begin * int64_t(kRecord)) != ssize_t(bytes)) return "";
      for (int64_t n = end - 1; n >= begin && found < 0; --n) {
        if (IsOldest(piece.get() + size_t(n - begin) * kRecord)) found = n;
      }
      end = begin;
    }
    if (found < 0) return "";
    uint8_t* copy = piece.get() + size_t(found % kPiece) * kRecord;
    MarkRead(copy);
    if (::pwrite(fd, copy, kRecord, found * int64_t(kRecord)) != ssize_t(kRecord)) return "";
    ::close(fd);
  }
  // The body, unscrambled; the attachment list is not there.
  const int64_t size = BareOpen(root + Box(kReader) + "/rcv0001.txt", O_RDONLY, F_RDLCK, fd);
  auto body = size < 0 ? nullptr : BareReadAll(fd, size);
  ::close(fd);
  if (!body) return "";
  std::string text(reinterpret_cast<const char*>(body.get()), size_t(size));
  for (char& c : text) c = char(uint8_t(c) - 1);
  if (::open((root + Box(kReader) + "/fil0001.lst").c_str(), O_RDONLY | O_CLOEXEC) >= 0) return "";
  return text;
}

void BM_OpenOldestMailBare(benchmark::State& state) {
  const Mailboxes& boxes = MailboxesOf(int(state.range(0)));
  const std::string root = boxes.tmp.path();
  {
    // The floor marks what the program marks and shows the same body.
    SilentPrompt prompt;
    const std::string text = OpenOldest(SharedDir(DefaultEnv(), prompt, root), boxes.items);
    const auto marks = boxes.Marks();
    boxes.Unread();
    if (OpenOldestBare(root) != text || boxes.Marks() != marks) {
      state.SkipWithError("the floor's marks or body differ from the program's");
    }
    boxes.Unread();
  }
  for (auto _ : state) {
    if (OpenOldestBare(root) != kBody) state.SkipWithError("not opened");
    state.PauseTiming();
    boxes.Unread();
    state.ResumeTiming();
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgName("items")->Arg(1000)->Arg(10000)->Arg(kMaxListRecords)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_OpenOldestMail)->Apply(Sizes);
BENCHMARK(BM_OpenOldestMailBare)->Apply(Sizes);

}  // namespace
}  // namespace yoriai::bench
