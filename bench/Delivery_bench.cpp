// Delivery of a mail with a 1 MB attachment to 1 and to 10 recipients
// whose mailboxes (and the sender's) already hold 0, 1,000 or 9,989 items
// (the most four-digit numbers allow with room for ten more sent copies),
// beside a floor in bare calls written from the formats. The program's
// file-system calls and directory listings per delivery are counted.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchDir.h"
#include "CountingEnv.h"
#include "mail/Delivery.h"

namespace yoriai::bench {
namespace {

constexpr int kRecipientsMax = 10;
constexpr size_t kRecord = 256;
constexpr size_t kAttachmentRecord = 1024;
constexpr size_t kAttachmentBytes = size_t(1) << 20;
const std::string kBody(2000, 'a');

std::string Box(int user) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", user);
  return text;
}

std::string Numbered(const char* prefix, int n, const char* ext) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%04d%s", prefix, n, ext);
  return text;
}

void WriteWhole(const std::string& path, const void* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || ::write(fd, data, size) != ssize_t(size) || ::close(fd) != 0) std::abort();
}

void WriteCounter(const std::string& path, int n) {
  const uint8_t b[2] = {uint8_t(n & 0xFF), uint8_t(n >> 8)};
  WriteWhole(path, b, 2);
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) names.insert(e->d_name);
    ::closedir(d);
  }
  return names;
}

// Eleven mailboxes (the sender 001 and recipients 002 to 011), each with
// `items` received and `items` sent items (body files and list records),
// their counters at `items`, and the dates of the directories set back a
// minute, as in an office where nobody wrote there just now.
struct Office {
  explicit Office(int filled) : items(filled) {
    for (int user = 1; user <= kRecipientsMax + 1; ++user) {
      const std::string box = tmp.path() + "/" + Box(user);
      ::mkdir(box.c_str(), 0777);
      std::vector<uint8_t> received(size_t(filled) * kRecord), sent(size_t(filled) * kRecord);
      for (int n = 1; n <= filled; ++n) {
        uint8_t* r = received.data() + size_t(n - 1) * kRecord;
        uint8_t* s = sent.data() + size_t(n - 1) * kRecord;
        r[1] = s[1] = 2;
        r[38] = uint8_t(n & 0xFF), r[39] = uint8_t(n >> 8);
        s[36] = uint8_t(n & 0xFF), s[37] = uint8_t(n >> 8);
        WriteWhole(box + "/" + Numbered("rcv", n, ".txt"), kBody.data(), 100);
        WriteWhole(box + "/" + Numbered("snd", n, ".txt"), kBody.data(), 100);
      }
      WriteWhole(box + "/rcvlst.yra", received.data(), received.size());
      WriteWhole(box + "/sndlst.yra", sent.data(), sent.size());
      WriteCounter(box + "/rcvnum.yra", items);
      WriteCounter(box + "/sndnum.yra", items);
      WriteCounter(box + "/filnum.yra", 0);
      before.push_back(Names(box));
    }
    const std::vector<uint8_t> attachment(kAttachmentBytes, 'x');
    source = tmp.path() + "/report.doc";
    WriteWhole(source, attachment.data(), attachment.size());
    Age();
  }

  // Back to the filled state: what a delivery added goes.
  void Restore() {
    for (int user = 1; user <= kRecipientsMax + 1; ++user) {
      const std::string box = tmp.path() + "/" + Box(user);
      for (const std::string& name : Names(box)) {
        if (!before[size_t(user - 1)].count(name)) ::unlink((box + "/" + name).c_str());
      }
      if (::truncate((box + "/rcvlst.yra").c_str(), int64_t(items) * int64_t(kRecord)) != 0 ||
          ::truncate((box + "/sndlst.yra").c_str(), int64_t(items) * int64_t(kRecord)) != 0) {
        std::abort();
      }
      WriteCounter(box + "/rcvnum.yra", items);
      WriteCounter(box + "/sndnum.yra", items);
      WriteCounter(box + "/filnum.yra", 0);
    }
    Age();
  }

  void Age() {
    const timespec old[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
    for (int user = 1; user <= kRecipientsMax + 1; ++user) {
      ::utimensat(AT_FDCWD, (tmp.path() + "/" + Box(user)).c_str(), old, 0);
    }
  }

  // What a delivery added to the mailboxes, by mailbox.
  std::vector<std::set<std::string>> Added() const {
    std::vector<std::set<std::string>> added;
    for (int user = 1; user <= kRecipientsMax + 1; ++user) {
      std::set<std::string> now = Names(tmp.path() + "/" + Box(user));
      for (const std::string& name : before[size_t(user - 1)]) now.erase(name);
      added.push_back(std::move(now));
    }
    return added;
  }

  BenchDir tmp;
  int items;
  std::string source;
  std::vector<std::set<std::string>> before;
};

Office& OfficeOf(int items) {
  static std::map<int, std::unique_ptr<Office>> offices;
  auto& office = offices[items];
  if (!office) office = std::make_unique<Office>(items);
  return *office;
}

// What the program and the floor left after one delivery, to compare.
std::map<std::pair<int, int>, std::vector<std::set<std::string>>>& FirstResults() {
  static std::map<std::pair<int, int>, std::vector<std::set<std::string>>> results;
  return results;
}

void CheckSameAsTheOther(benchmark::State& state, const Office& office, int recipients) {
  auto [it, first] = FirstResults().try_emplace({office.items, recipients}, office.Added());
  if (!first && it->second != office.Added())
    state.SkipWithError("the floor's files differ from the program's");
}

void BM_Deliver(benchmark::State& state) {
  Office& office = OfficeOf(int(state.range(0)));
  const int recipients = int(state.range(1));
  CountingEnv env;
  SilentPrompt prompt;
  SharedDir dir(env, prompt, office.tmp.path());
  OutgoingMail mail;
  mail.title = "report";
  mail.body = kBody;
  mail.attachments.push_back({office.source, "C:\\report.doc", ""});
  for (int r = 0; r < recipients; ++r) mail.recipients.push_back({"name", Box(2 + r), true});
  const MailSender sender{1, "sender"};
  int64_t calls = 0, listings = 0, rounds = 0;
  for (auto _ : state) {
    const int64_t callsBefore = env.calls, listingsBefore = env.listings;
    if (!DeliverMail(dir, sender, mail).complete()) state.SkipWithError("not delivered");
    calls += env.calls - callsBefore;
    listings += env.listings - listingsBefore;
    ++rounds;
    state.PauseTiming();
    if (rounds == 1) CheckSameAsTheOther(state, office, recipients);
    office.Restore();
    state.ResumeTiming();
  }
  state.counters["fs_calls"] = double(calls) / double(rounds);
  state.counters["listings"] = double(listings) / double(rounds);
}

// Bare calls: the lock of the shared-file layer with its identity check.
int LockedOpen(const std::string& path, int flags, short lock, struct stat& st) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  struct stat byName {};
  if (fd < 0 || !BareLock(fd, lock) || ::fstat(fd, &st) != 0 || ::stat(path.c_str(), &byName) != 0) {
    std::abort();
  }
  return fd;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The next number of the counter at `counter` whose files in `box` do not
// exist and that no record of `list` (field at `offset`) names.
int DrawBare(const std::string& box, const char* counter, const char* list, size_t offset,
             std::vector<std::string> forms) {
  std::vector<bool> used(10000, false);
  if (list) {
    struct stat st {};
    const int fd = LockedOpen(box + "/" + list, O_RDONLY, F_RDLCK, st);
    auto bytes = BareReadAll(fd, st.st_size);
    ::close(fd);
    for (int64_t at = 0; at + int64_t(kRecord) <= st.st_size; at += int64_t(kRecord)) {
      const int n = bytes[size_t(at) + offset] | bytes[size_t(at) + offset + 1] << 8;
      if (n >= 1 && n <= 9999) used[size_t(n)] = true;
    }
  }
  struct stat st {};
  const int fd = LockedOpen(box + "/" + counter, O_RDWR | O_CREAT, F_WRLCK, st);
  uint8_t b[2] = {0, 0};
  if (::pread(fd, b, 2, 0) < 0) std::abort();
  int n = b[0] | b[1] << 8;
  for (;;) {
    n = n % 9999 + 1;
    bool inUse = used[size_t(n)];
    for (const std::string& form : forms) {
      inUse = inUse || Exists(box + "/" + form.substr(0, 3) + Numbered("", n, "") + form.substr(3));
    }
    if (!inUse) break;
  }
  b[0] = uint8_t(n & 0xFF), b[1] = uint8_t(n >> 8);
  if (::pwrite(fd, b, 2, 0) != 2) std::abort();
  ::close(fd);
  return n;
}

void CreateBare(const std::string& path, const void* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 || !BareLock(fd) || ::pwrite(fd, data, size, 0) != ssize_t(size) || ::close(fd) != 0)
    std::abort();
}

// Whole under a temporary name, flushed, renamed, the directory flushed.
void ReplaceBare(const std::string& box, const std::string& name, const void* data, size_t size) {
  const std::string temp = box + "/~yra00000000.tmp";
  const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 || ::pwrite(fd, data, size, 0) != ssize_t(size) || ::fsync(fd) != 0 || ::close(fd) != 0 ||
      ::rename(temp.c_str(), (box + "/" + name).c_str()) != 0) {
    std::abort();
  }
  const int dfd = ::open(box.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(dfd);
  ::close(dfd);
}

void AppendBare(const std::string& path, const uint8_t* record) {
  struct stat st {};
  const int fd = LockedOpen(path, O_RDWR | O_CREAT, F_WRLCK, st);
  if (::pwrite(fd, record, kRecord, st.st_size) != ssize_t(kRecord)) std::abort();
  ::close(fd);
}

// What one delivery does, in bare calls: for each recipient his received
// number (list and candidate files checked), the body, the attachment's
// number and copy (the room asked first, the copy dated as its source),
// the attachment list, the record, the new-mail flag made anew; then the
// sender's number, body, attachment list and record, and a look at the
// recipient's newest record (the catch-up of a copy he already opened).
void DeliverBare(const std::string& root, int recipients, const std::string& source) {
  const std::string sender = root + "/001";
  std::vector<uint8_t> copy(kAttachmentBytes);
  for (int r = 0; r < recipients; ++r) {
    const std::string box = root + "/" + Box(2 + r);
    const int received = DrawBare(box, "rcvnum.yra", "rcvlst.yra", 38, {"rcv.txt", "fil.lst"});
    const int sent = DrawBare(sender, "sndnum.yra", "sndlst.yra", 36, {"snd.txt", "sfl.lst"});
    CreateBare(box + "/" + Numbered("rcv", received, ".txt"), kBody.data(), kBody.size());
    const int att = DrawBare(box, "filnum.yra", nullptr, 0, {"att.doc"});
    struct stat in {};
    const int src = LockedOpen(source, O_RDONLY, F_RDLCK, in);
    struct statvfs room {};
    if (::statvfs(box.c_str(), &room) != 0 ||
        ::pread(src, copy.data(), copy.size(), 0) != ssize_t(copy.size())) {
      std::abort();
    }
    ::close(src);
    const std::string attName = Numbered("att", att, ".doc");
    {
      const std::string temp = box + "/~yra00000000.tmp";
      const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      const timespec times[2] = {in.st_atim, in.st_mtim};
      if (fd < 0 || ::pwrite(fd, copy.data(), copy.size(), 0) != ssize_t(copy.size()) ||
          ::futimens(fd, times) != 0 || ::fsync(fd) != 0 || ::close(fd) != 0 ||
          ::rename(temp.c_str(), (box + "/" + attName).c_str()) != 0) {
        std::abort();
      }
      const int dfd = ::open(box.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::fsync(dfd);
      ::close(dfd);
    }
    uint8_t list[kAttachmentRecord] = {};
    std::memcpy(list + 1, "C:\\report.doc", 13);
    const std::string stored = box + "/" + attName;
    std::memcpy(list + 312, stored.data(), std::min<size_t>(stored.size(), 259));
    ReplaceBare(box, Numbered("fil", received, ".lst"), list, sizeof list);
    uint8_t rec[kRecord] = {};
    rec[1] = 2, rec[2] = 2, rec[12] = 1;
    rec[36] = uint8_t(sent & 0xFF), rec[37] = uint8_t(sent >> 8);
    rec[38] = uint8_t(received & 0xFF), rec[39] = uint8_t(received >> 8);
    std::memcpy(rec + 76, "sfqpsu", 6);  // the title, scrambled
    AppendBare(box + "/rcvlst.yra", rec);
    const std::string flag = box + "/mail.yra";
    ::unlink(flag.c_str());
    CreateBare(flag, nullptr, 0);
    CreateBare(sender + "/" + Numbered("snd", sent, ".txt"), kBody.data(), kBody.size());
    ReplaceBare(sender, Numbered("sfl", sent, ".lst"), list, sizeof list);
    rec[12] = uint8_t(2 + r);
    AppendBare(sender + "/sndlst.yra", rec);
    struct stat st {};
    const int fd = LockedOpen(box + "/rcvlst.yra", O_RDONLY, F_RDLCK, st);
    if (::pread(fd, rec, kRecord, st.st_size - int64_t(kRecord)) != ssize_t(kRecord)) std::abort();
    ::close(fd);
  }
}

void BM_DeliverBare(benchmark::State& state) {
  Office& office = OfficeOf(int(state.range(0)));
  const int recipients = int(state.range(1));
  int64_t rounds = 0;
  for (auto _ : state) {
    DeliverBare(office.tmp.path(), recipients, office.source);
    state.PauseTiming();
    if (++rounds == 1) CheckSameAsTheOther(state, office, recipients);
    office.Restore();
    state.ResumeTiming();
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int recipients : {1, kRecipientsMax}) {
    for (int items : {0, 1000, 9989}) b->Args({items, recipients});
  }
  b->ArgNames({"items", "to"})->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_Deliver)->Apply(Sizes);
BENCHMARK(BM_DeliverBare)->Apply(Sizes);

}  // namespace
}  // namespace yoriai::bench
