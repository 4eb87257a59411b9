// The shared writers built on SharedDir's opens: counters, record appends,
// copies, body files and whole-file replacement.
#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "store/ListRecord.h"
#include "store/SharedDir.h"

namespace yoriai {
namespace {

// Pieces a copy is read and written in: few round trips on a share.
constexpr size_t kCopyChunkBytes = size_t(1) << 20;

std::string DirectoryOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? "." : path.substr(0, cut);
}

}  // namespace

void ScrambleText(std::string& text, int shift) {
  for (char& c : text) c = char(uint8_t(uint8_t(c) + shift));
}

const char* SharedDir::CounterFileName(int counterKind) {
  switch (counterKind) {
    case kCounterRcv:
      return "rcvnum.yra";
    case kCounterSnd:
      return "sndnum.yra";
    case kCounterFil:
      return "filnum.yra";
    case kCounterBbs:
      return "bbsnum.yra";
    case kCounterMemo:
      return "memonum.yra";
    case kCounterGrp:
      return "grpnum.yra";
    default:
      return "";
  }
}

int SharedDir::NextSerial(std::string_view dir, int counterKind,
                          const std::function<bool(int)>& inUse) const {
  // Created when missing and never truncated, so two copies that draw the
  // first number at once still get 1 and 2.
  SharedFile f = OpenCreatingDirectory(MakeUserPath(dir, CounterFileName(counterKind)), kOpenOrCreate);
  if (!f.ok()) return 0;
  uint8_t bytes[3] = {0, 0, 0};
  const int64_t got = f.ReadAt(0, bytes);
  if (got < 0) {
    // A counter that cannot be read keeps its value: starting again at 1
    // would hand out numbers of items that still exist.
    (void)CloseShared(f);
    return 0;
  }
  // A counter cut short (or new) starts again, inUse guarding the items;
  // one that grew keeps its first two bytes.
  int last = got >= 2 ? int16_t(uint16_t(bytes[0] | bytes[1] << 8)) : 0;
  if (last < 0 || last > kMaxSerial) last = 0;
  int number = 0;
  for (int tries = 0; tries < kMaxSerial; ++tries) {
    int candidate = last % kMaxSerial + 1;
    last = candidate;
    if (!inUse || !inUse(candidate)) {
      number = candidate;
      break;
    }
  }
  if (number == 0) {
    (void)CloseShared(f);
    return 0;
  }
  const uint8_t out[2] = {uint8_t(number & 0xFF), uint8_t(number >> 8)};
  Status w = f.WriteAt(0, out);
  if (w.ok() && got > 2) w = f.Truncate(2);
  if (!w.ok()) {
    // Still under the lock: a counter this draw created goes again (a
    // copy waiting for it opens it anew), one that held a number gets it
    // back, so a failed draw leaves no cut counter.
    int err;
    if (got == 0) {
      (void)env_->Unlink(f.path(), err);
    } else {
      (void)f.WriteAt(0, std::span<const uint8_t>(bytes, size_t(std::min<int64_t>(got, 2))));
    }
  }
  Status c = CloseShared(f);
  return w.ok() && c.ok() ? number : 0;
}

namespace {

// The item files a counter's numbers name: prefix and extension (lower
// case); an empty extension stands for any.
struct ItemForm {
  const char* prefix;
  const char* ext;
};

std::vector<ItemForm> ItemFormsOf(int counterKind) {
  switch (counterKind) {
    case kCounterRcv:
      return {{"rcv", ".txt"}, {"fil", ".lst"}};
    case kCounterSnd:
      return {{"snd", ".txt"}, {"sfl", ".lst"}};
    case kCounterFil:
      return {{"att", ""}};
    case kCounterBbs:
      return {{"bbs", ".txt"}, {"fil", ".lst"}, {"bbs", ".chk"}};
    case kCounterMemo:
      return {{"mem", ".txt"}};
    case kCounterGrp:
      return {{"grp", ".lst"}};
    default:
      return {};
  }
}

// The list in a counter's directory whose records name its numbers, and
// the offset of the 16-bit field that holds the number.
struct CounterList {
  const char* name = nullptr;
  size_t offset = 0;
};

constexpr size_t kSenderSerialOffset = 36;
constexpr size_t kItemNumberOffset = 38;

CounterList ListOf(int counterKind) {
  switch (counterKind) {
    case kCounterRcv:
      return {"rcvlst.yra", kItemNumberOffset};
    case kCounterSnd:
      return {"sndlst.yra", kSenderSerialOffset};
    case kCounterBbs:
      return {"bbslst.yra", kItemNumberOffset};
    case kCounterMemo:
      return {"memolst.yra", kItemNumberOffset};
    case kCounterGrp:
      return {"grplst.yra", kItemNumberOffset};
    default:
      return {};
  }
}

// The item number `name` carries in one of `forms`; 0 when none.
int ItemNumberOf(const std::string& name, const std::vector<ItemForm>& forms) {
  if (name.size() < 7) return 0;
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  int number = 0;
  for (size_t i = 3; i < 7; ++i) {
    if (lower[i] < '0' || lower[i] > '9') return 0;
    number = number * 10 + (lower[i] - '0');
  }
  const std::string_view rest = std::string_view(lower).substr(7);
  for (const ItemForm& form : forms) {
    if (lower.compare(0, 3, form.prefix) != 0) continue;
    const bool anyExt = *form.ext == 0 && (rest.empty() || rest[0] == '.');
    if (anyExt || rest == form.ext) return number;
  }
  return 0;
}

}  // namespace

bool SharedDir::MarkListedNumbers(std::string_view dir, int counterKind, std::vector<bool>& used) const {
  const CounterList list = ListOf(counterKind);
  if (!list.name) return true;
  SharedFile f = OpenShared(MakeUserPath(dir, list.name), kOpenRead);
  if (!f.ok()) return f.status().dos == kDosFileNotFound || f.status().dos == kDosPathNotFound;
  // One read of the whole list, never more than its readers take (and a
  // tail a crash left).
  std::vector<uint8_t> bytes;
  const bool read = f.ReadAll(bytes, kMaxListFileBytes).ok();
  (void)CloseShared(f);
  if (!read) return false;
  for (size_t at = 0; at + kListRecordSize <= bytes.size(); at += kListRecordSize) {
    const int n = int16_t(uint16_t(bytes[at + list.offset] | bytes[at + list.offset + 1] << 8));
    if (n >= 1 && n <= kMaxSerial) used[size_t(n)] = true;
  }
  return true;
}

int SharedDir::NextItemSerial(std::string_view dir, int counterKind) const {
  // One listing for all candidates; a directory that cannot be listed
  // holds no items yet (NextSerial creates it). The numbers the list's
  // records hold are in use too; a list that cannot be read could hold
  // any, so nothing is drawn.
  std::vector<bool> used(kMaxSerial + 1, false);
  if (!MarkListedNumbers(dir, counterKind, used)) return 0;
  std::vector<std::string> names;
  int err;
  if (env_->ListDir(Resolve(MakeNetPath(dir)), names, err) == 0) {
    const std::vector<ItemForm> forms = ItemFormsOf(counterKind);
    for (const std::string& name : names) {
      if (int n = ItemNumberOf(name, forms); n >= 1 && n <= kMaxSerial) used[size_t(n)] = true;
    }
  }
  return NextSerial(dir, counterKind, [&](int n) { return used[size_t(n)]; });
}

Status SharedDir::AppendRecord(const std::string& path, std::span<const uint8_t> record,
                               int64_t maxBytes) const {
  if (record.empty()) return Status::Fail(kDosGeneralFailure, path);  // no frame to keep
  SharedFile f = OpenAppend(path);
  if (!f.ok()) return f.status();
  int64_t size = f.Size();
  if (size < 0) return Status::Fail(kDosGeneralFailure, f.path());
  // A tail that is not a whole record was left by a writer that died; it
  // is cut so the new record lands on the frame.
  int64_t end = size - size % int64_t(record.size());
  // The readers take at most kMaxListRecords records: one more would make
  // the whole list unreadable, so it is refused as full.
  const bool full = end / int64_t(record.size()) >= kMaxListRecords;
  if (full || end + int64_t(record.size()) > maxBytes) {
    (void)CloseShared(f);
    Status refused = Status::Fail(kDosGeneralFailure, f.path(), full ? EOVERFLOW : EFBIG);
    Report(refused);
    return refused;
  }
  Status s = end != size ? f.Truncate(end) : Status::Ok();
  if (s.ok()) s = f.WriteAt(end, record);
  if (!s.ok()) (void)f.Truncate(end);  // a record that did not fit leaves no tail
  Status c = CloseShared(f);
  return s.ok() ? c : s;
}

Status SharedDir::CopyFileIfRoom(const std::string& source, const std::string& target) const {
  SharedFile in = OpenShared(source, kOpenRead);
  if (!in.ok()) return in.status();
  int64_t size = in.Size();
  int64_t room = DiskSpace(target, true);
  if (size < 0 || room < 0 || size > room) {
    return Status::Fail(kDosGeneralFailure, target);
  }
  // Copied under a temporary name beside the target and renamed when
  // whole, so the target's name never shows a part of the file. A target
  // that exists stays locked across the rename, so a writer waiting for it
  // finds the new file and lands there.
  SharedFile old = OpenShared(target, kOpenReadWrite);  // missing: nothing to hold
  Status s = WriteReplacing(target, [&](int out, const std::string& temp) {
    std::vector<uint8_t> chunk(kCopyChunkBytes);
    int err;
    for (int64_t offset = 0;;) {
      int64_t n = in.ReadAt(offset, chunk);
      if (n < 0) return Status::Fail(kDosGeneralFailure, source);
      if (n == 0) break;
      for (int64_t done = 0; done < n;) {
        ssize_t w = env_->PWrite(out, std::span<const uint8_t>(chunk.data() + done, size_t(n - done)),
                                 offset + done, err);
        if (w <= 0) return Status::Fail(kDosGeneralFailure, temp, w < 0 ? err : 0);
        done += w;
      }
      offset += n;
    }
    if (env_->SetModTime(out, in.ModTime(), err) != 0) return Status::Fail(kDosGeneralFailure, temp, err);
    return Status::Ok();
  });
  if (old.ok()) (void)CloseShared(old);  // replaced or kept whole: nothing was written through it
  (void)CloseShared(in);
  return s;
}

Status SharedDir::WriteBodyFile(std::string_view dir, std::string_view text, int itemNumber, int prefixCode,
                                int scrambleKind) const {
  const std::string path = MakeItemPath(dir, itemNumber, prefixCode, kExtTxt);
  if (int64_t(text.size()) > kMaxBodyBytes) {
    Status tooLarge = Status::Fail(kDosGeneralFailure, path, EFBIG);
    Report(tooLarge);
    return tooLarge;
  }
  std::string body(text);
  if (scrambleKind >= 1 && scrambleKind <= 3) ScrambleText(body, kScrambleShift);
  SharedFile f = OpenShared(path, kOpenCreate | kOpenWrite);
  if (!f.ok()) return f.status();
  Status s = f.WriteAt(0, std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
  Status c = CloseShared(f);
  return s.ok() ? c : s;
}

SharedFile SharedDir::TakeLeftover(const std::string& path) const {
  bool retry = false;
  return OpenOnce(path, kOpenReadWrite, true, retry);
}

std::vector<std::string> SharedDir::LeftoverTemporaries(const std::string& dirPath) const {
  std::vector<std::string> names, leftovers;
  int err;
  const std::string dir = Resolve(dirPath);
  if (env_->ListDir(dir, names, err) != 0) return leftovers;
  for (const std::string& name : names) {
    if (IsTemporaryFileName(name) && TakeLeftover(dir + "/" + name).ok()) leftovers.push_back(name);
  }
  std::sort(leftovers.begin(), leftovers.end());
  return leftovers;
}

void SharedDir::RemoveLeftoverTemporaries(const std::string& dir) const {
  std::vector<std::string> names;
  int err;
  if (env_->ListDir(dir, names, err) != 0) return;
  for (const std::string& name : names) {
    if (!IsTemporaryFileName(name)) continue;
    // Removed under its lock: a copy that is still writing it holds it.
    SharedFile f = TakeLeftover(dir + "/" + name);
    if (f.ok()) env_->Unlink(f.path(), err);
  }
}

namespace {

Status WriteAll(Env& env, int out, const std::string& temp, std::span<const uint8_t> content) {
  int err;
  for (size_t done = 0; done < content.size();) {
    ssize_t n = env.PWrite(out, content.subspan(done), int64_t(done), err);
    if (n <= 0) return Status::Fail(kDosGeneralFailure, temp, n < 0 ? err : 0);
    done += size_t(n);
  }
  return Status::Ok();
}

}  // namespace

Status SharedDir::ReplaceFile(const std::string& path, std::span<const uint8_t> content) const {
  return WriteReplacing(
      path, [&](int out, const std::string& temp) { return WriteAll(*env_, out, temp, content); });
}

Status SharedDir::CreateWholeFile(const std::string& path, std::span<const uint8_t> content) const {
  return WriteReplacing(
      path, [&](int out, const std::string& temp) { return WriteAll(*env_, out, temp, content); }, false);
}

Status SharedDir::WriteReplacing(const std::string& path,
                                 const std::function<Status(int out, const std::string& temp)>& fill,
                                 bool overwrite) const {
  std::string target = Resolve(path);
  std::string dir = DirectoryOf(target);
  RemoveLeftoverTemporaries(dir);
  // A unique temporary name, so two copies replacing files in one
  // directory never share one. It is locked from its creation until after
  // the rename; one that was taken for a leftover between its creation and
  // our lock is gone from its name, and another name is tried.
  std::string temp;
  int fd = -1;
  int err = 0;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, "/~yra%08x.tmp", unsigned(env_->Random(0xFFFFFFFFu)));
    temp = dir + name;
    fd = OpenPath(temp, O_RDWR | O_CREAT | O_EXCL | O_NOCTTY, 0666, err);
    if (fd < 0) {
      if (err != EEXIST) break;
      continue;
    }
    FileIdentity mine, named;
    int e;
    const bool locked = env_->TryLock(fd, kLockOffset, true, e) == 0;
    if (!locked || env_->FStat(fd, mine, e) != 0 || env_->Stat(temp, named, e) != 0 || !(mine == named)) {
      if (!locked) env_->Unlink(temp, e);  // ours by O_EXCL, but a check holds it: not used
      env_->Close(fd, e);
      fd = -1;
      err = EEXIST;
    }
  }
  if (fd < 0) return Status::Fail(DosErrorFromErrno(err), temp, err);
  // Written through a second descriptor whose close is checked before the
  // rename; `fd` only holds the lock, until the rename is done.
  int out = OpenPath(temp, O_RDWR | O_NOCTTY, 0, err);
  Status s = out < 0 ? Status::Fail(DosErrorFromErrno(err), temp, err) : fill(out, temp);
  if (s.ok() && env_->Sync(out, err) != 0) s = Status::Fail(kDosGeneralFailure, temp, err);
  if (out >= 0 && env_->Close(out, err) != 0 && s.ok()) s = Status::Fail(kDosGeneralFailure, temp, err);
  if (s.ok() && (overwrite ? env_->Rename(temp, target, err) : env_->Link(temp, target, err)) != 0) {
    s = Status::Fail(err == EEXIST ? kDosFileExists : DosErrorFromErrno(err), target, err);
  }
  // Linked, the file has its name and the temporary one goes; one left by
  // a failure here is a leftover the next replacement removes.
  if (!s.ok() || !overwrite) env_->Unlink(temp, err);
  env_->Close(fd, err);  // nothing was written through it
  if (!s.ok()) return s;
  // Flush the directory so the rename itself survives a crash. The new
  // content is in place and every copy reads it whether or not the flush
  // works, so a failed flush is no failed replacement: told as one, the
  // caller would do it again (a program added twice).
  int dfd = env_->Open(dir, O_RDONLY | O_DIRECTORY, 0, err);
  if (dfd >= 0) {
    (void)env_->Sync(dfd, err);
    env_->Close(dfd, err);
  }
  return Status::Ok();
}

}  // namespace yoriai
