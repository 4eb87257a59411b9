// The bulletin board at office scale: a default board of 1,000, 9,999 and
// 32,767 posts (serials 1 to 9999, then again from 1), every one read by
// user 005. The poll's check for an unread post (the whole list looked at,
// since none is unread), opening the oldest post (found by its identity,
// its body shown, the reader's mark looked at) where the serials are still
// unique, and the read check of a post read by all 999 users. Each beside a
// floor doing the same work in bare calls from the formats, its result
// checked equal to the program's once.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "BareFormat.h"
#include "BenchDir.h"
#include "bbs/PostCounter.h"
#include "bbs/Posts.h"
#include "bbs/ReadBitmap.h"
#include "bbs/ReadLog.h"
#include "bbs/UnreadPosts.h"
#include "store/BodyFile.h"
#include "store/ItemName.h"
#include "store/Scramble.h"
#include "users/UserRecord.h"

namespace yoriai::bench {
namespace {

constexpr int kReader = 5;
constexpr int kUsers = 999;

// A scratch office whose default board has `count` posts, all read by user
// 005; the oldest has a body and a read log of every user.
struct Board {
  explicit Board(int count) {
    std::vector<uint8_t> list;
    for (int i = 0; i < count; ++i) {
      ListRecord rec;
      rec.kind = kKindPost;
      rec.flags = kPostFlagsScrambled;
      rec.partner = 7;
      rec.name = "\x8e\x52\x93\x63";
      rec.senderSerial = rec.itemNumber = i % kMaxPostNumber + 1;
      rec.date = DateTime{0, 30, 9, 1 + i % 28, i % 12, 126};
      rec.title = "\x89\xef\x8b\x63 no. " + std::to_string(i + 1);
      ScrambleText(rec.title, kScrambleShift);
      const auto bytes = EncodeListRecord(rec);
      list.insert(list.end(), bytes.begin(), bytes.end());
    }
    (void)dir.MakeDirectory(dir.MakeNetPath("bbs"));
    if (!dir.ReplaceFile(dir.MakeUserPath("bbs", "bbslst.yra"), list).ok()) std::abort();
    const std::vector<uint8_t> allRead(kReadBitmapSize, 0x1f);
    if (!dir.ReplaceFile(ReadBitmap::PathOf(dir, "bbs", kReader), allRead).ok()) std::abort();
    if (!WriteBodyFile(dir, "bbs", std::string(40, 'x') + "\r\n\x96\x7b\x95\xb6\r\n", 1, kPrefixBbs,
                       kPostFlagsScrambled)
             .ok()) {
      std::abort();
    }
    std::vector<uint8_t> registry, log;
    for (int u = 1; u <= kUsers; ++u) {
      const UserRecord user = MakeUserRecord("\x97\x98\x97\x70\x8e\xd2 " + std::to_string(u), u);
      const auto rec = EncodeUserRecord(user);
      registry.insert(registry.end(), rec.begin(), rec.end());
      // Read in the reverse order of registration, so every user's record lies elsewhere.
      const auto entry = EncodeReadLogRecord({kUsers + 1 - u, DateTime{u % 60, u % 60, 9, 2, 0, 126}});
      log.insert(log.end(), entry.begin(), entry.end());
    }
    if (!dir.ReplaceFile(dir.MakeNetPath("regist.yra"), registry).ok()) std::abort();
    if (!dir.ReplaceFile(MakeItemPath(dir, "bbs", 1, kPrefixBbs, kExtChk), log).ok()) std::abort();
    // Directories changed a moment ago are never remembered: the board is
    // looked at later than it was written.
    const time_t before = ::time(nullptr) - 60;
    const timeval times[2] = {{before, 0}, {before, 0}};
    for (const std::string& d : {tmp.path() + "/bbs", tmp.path()}) {
      if (::utimes(d.c_str(), times) != 0) std::abort();
    }
  }
  std::string Path(const std::string& name) const { return tmp.path() + "/bbs/" + name; }

  BenchDir tmp;
  SilentPrompt prompt;
  SharedDir dir{DefaultEnv(), prompt, tmp.path()};
};

// A file's bytes under a shared lock, in bare calls, in a buffer that is
// not zero-filled; none when missing.
struct Bare {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  const uint8_t* data() const { return bytes.get(); }
};

Bare ReadBare(const std::string& path) {
  int fd;
  const int64_t size = BareOpen(path, O_RDONLY, F_RDLCK, fd);
  Bare read;
  if (size > 0 && (read.bytes = BareReadAll(fd, size))) read.size = size_t(size);
  if (fd >= 0) ::close(fd);
  return read;
}

// The read bit of `post` in a read bitmap's bytes.
bool IsReadBare(const Bare& bitmap, int post) {
  const size_t byte = size_t(post - 1) / 5;
  const int bit = post % 5 == 0 ? 16 : 1 << (post % 5 - 1);
  return post >= 1 && post <= 9999 && byte < bitmap.size && (bitmap.data()[byte] & bit);
}

// --- The poll's check ---

bool UnreadBare(const Board& b) {
  const Bare bitmap = ReadBare(b.Path("chk0005.chk"));
  const Bare list = ReadBare(b.Path("bbslst.yra"));
  for (size_t off = list.size; off >= kListRecordSize;) {
    off -= kListRecordSize;
    if (!IsReadBare(bitmap, Int16At(list.data() + off, 38))) return true;
  }
  return false;
}

bool UnreadProgram(const Board& b) {
  bool unread = false;
  return LookForUnreadPost(b.dir, "", kReader, unread).ok() && unread;
}

void BM_BbsCheck(benchmark::State& state, int count) {
  const Board b(count);
  for (auto _ : state) benchmark::DoNotOptimize(UnreadProgram(b));
}

void BM_BbsCheckBare(benchmark::State& state, int count) {
  const Board b(count);
  if (UnreadBare(b) != UnreadProgram(b) || UnreadBare(b)) state.SkipWithError("the floor's check differs");
  for (auto _ : state) benchmark::DoNotOptimize(UnreadBare(b));
}

// --- Opening the oldest post ---

struct Shown {
  std::string title, name, body;
  bool read = false;
  bool operator==(const Shown&) const = default;
};

std::string Unscrambled(std::string_view text) {
  std::string plain(text);
  for (char& c : plain) c = char(uint8_t(c) - 1);
  return plain;
}

Shown OpenOldestBare(const Board& b) {
  Shown shown;
  const Bare list = ReadBare(b.Path("bbslst.yra"));
  size_t off = list.size;
  while (off >= kListRecordSize) {
    off -= kListRecordSize;
    if (Int16At(list.data() + off, 38) == 1 && Int16At(list.data() + off, 36) == 1) break;
  }
  const uint8_t* rec = list.data() + off;
  shown.title = Unscrambled(TextAt(rec, 76, 51));
  shown.name = TextAt(rec, 14, 21);
  const Bare body = ReadBare(b.Path("bbs0001.txt"));
  shown.body = Unscrambled(TextAt(body.data(), 0, body.size));
  shown.read = IsReadBare(ReadBare(b.Path("chk0005.chk")), 1);
  if (const int fd = ::open(b.Path("fil0001.lst").c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    ::close(fd);
    shown.body.clear();  // the fixture's posts have no attachments
  }
  return shown;
}

Shown OpenOldestProgram(const Board& b) {
  std::optional<ListRecord> rec;
  if (!FindPost(b.dir, "bbs", EntryIdentity{1, 1}, rec) || !rec) return {};
  const PostView view = OpenPost(b.dir, "bbs", kReader, *rec);
  return {view.record.PlainTitle(), view.record.name, view.body.text, !view.marked && view.readStatus.ok()};
}

void BM_BbsShowOldest(benchmark::State& state, int count) {
  const Board b(count);
  for (auto _ : state) benchmark::DoNotOptimize(OpenOldestProgram(b));
}

void BM_BbsShowOldestBare(benchmark::State& state, int count) {
  const Board b(count);
  if (!(OpenOldestBare(b) == OpenOldestProgram(b)) || OpenOldestBare(b).title.empty()) {
    state.SkipWithError("the floor's post differs from the program's");
  }
  for (auto _ : state) benchmark::DoNotOptimize(OpenOldestBare(b));
}

// --- The read check ---

std::vector<std::string> ReadCheckBare(const Board& b) {
  const Bare registry = ReadBare(b.tmp.path() + "/regist.yra");
  const Bare log = ReadBare(b.Path("bbs0001.chk"));
  std::vector<int> first(kMaxUserNumber + 1, -1);  // the first record of each reader
  for (size_t off = log.size; off >= 32;) {
    off -= 32;
    const int reader = Int16At(log.data() + off, 0);
    if (reader >= 0 && reader <= kMaxUserNumber) first[size_t(reader)] = int(off);
  }
  std::vector<std::string> lines;
  lines.reserve(registry.size / kUserRecordSize);
  for (size_t off = 0; off + kUserRecordSize <= registry.size; off += kUserRecordSize) {
    const uint8_t* user = registry.data() + off;
    std::string line(TextAt(user, 0, 21));
    for (char c : line) {
      if (uint8_t(c) < 0x20) std::abort();  // the fixture's names need no mark
    }
    line += '\t';
    const int number = Int16At(user, 26);
    const int at = number >= 0 && number <= kMaxUserNumber ? first[size_t(number)] : -1;
    if (at < 0) {
      line += "\x96\xa2\x93\xc7";  // 未読
    } else {
      const uint8_t* r = log.data() + at;
      line += std::to_string(1900 + Int16At(r, 2));
      // Month 0-11 at 4, then day, hour, minute, second.
      for (size_t field = 4; field <= 8; ++field) {
        line += "// ::"[field - 4];
        Put02(line, r[field] + (field == 4));
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void BM_BbsReadCheck(benchmark::State& state, int) {
  const Board b(1);
  std::vector<std::string> lines;
  for (auto _ : state) {
    (void)ReadCheckLines(b.dir, "bbs", 1, lines);
    benchmark::DoNotOptimize(lines.data());
  }
}

void BM_BbsReadCheckBare(benchmark::State& state, int) {
  const Board b(1);
  const auto floor = ReadCheckBare(b);
  std::vector<std::string> lines;
  if (floor.size() != size_t(kUsers) || !ReadCheckLines(b.dir, "bbs", 1, lines) || floor != lines) {
    state.SkipWithError("the floor's read check differs from the program's");
  }
  for (auto _ : state) benchmark::DoNotOptimize(ReadCheckBare(b).data());
}

// Names without a slash ("BM_BbsCheck10000" beside "BM_BbsCheck10000Bare"),
// as tools/bench-ratios.py pairs them.
void Register(const char* name, void (*bench)(benchmark::State&, int), int count, const char* suffix) {
  const std::string full = name + std::to_string(count) + suffix;
  benchmark::RegisterBenchmark(full.c_str(), bench, count)->Unit(benchmark::kMicrosecond);
}

const bool kRegistered = [] {
  for (int count : {1000, 9999, 32767}) {
    Register("BM_BbsCheck", BM_BbsCheck, count, "");
    Register("BM_BbsCheck", BM_BbsCheckBare, count, "Bare");
  }
  // Past 9,999 posts serials repeat, and the oldest is no longer the one of its identity.
  for (int count : {1000, 9999}) {
    Register("BM_BbsShowOldest", BM_BbsShowOldest, count, "");
    Register("BM_BbsShowOldest", BM_BbsShowOldestBare, count, "Bare");
  }
  Register("BM_BbsReadCheck", BM_BbsReadCheck, kUsers, "");
  Register("BM_BbsReadCheck", BM_BbsReadCheckBare, kUsers, "Bare");
  return true;
}();

}  // namespace
}  // namespace yoriai::bench
