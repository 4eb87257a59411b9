// The shared writers built on SharedDir's opens: counters, record appends,
// copies, body files and whole-file replacement.
#include <cstdio>
#include <fcntl.h>

#include "store/SharedDir.h"

namespace yoriai {
namespace {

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
    case kCounterRcv: return "rcvnum.yra";
    case kCounterSnd: return "sndnum.yra";
    case kCounterFil: return "filnum.yra";
    case kCounterBbs: return "bbsnum.yra";
    case kCounterMemo: return "memonum.yra";
    case kCounterGrp: return "grpnum.yra";
    default: return "";
  }
}

int SharedDir::NextSerial(std::string_view dir, int counterKind,
                          const std::function<bool(int)>& inUse) const {
  // Created when missing and never truncated, so two copies that draw the
  // first number at once still get 1 and 2.
  SharedFile f = OpenCreatingDirectory(MakeUserPath(dir, CounterFileName(counterKind)), kOpenOrCreate);
  if (!f.ok()) return 0;
  uint8_t bytes[2] = {0, 0};
  int64_t got = f.ReadAt(0, bytes);
  int last = got == 2 ? int16_t(uint16_t(bytes[0] | bytes[1] << 8)) : 0;
  if (last < 0 || last > kMaxSerial) last = 0;  // a damaged counter starts again; inUse guards items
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
  if (w.ok() && f.Size() > 2) w = f.Truncate(2);
  Status c = CloseShared(f);
  return w.ok() && c.ok() ? number : 0;
}

int SharedDir::NextItemSerial(std::string_view dir, int counterKind, int prefixCode,
                              int extCode) const {
  return NextSerial(dir, counterKind, [&](int n) {
    return FileExists(MakeItemPath(dir, n, prefixCode, extCode));
  });
}

Status SharedDir::AppendRecord(const std::string& path, std::span<const uint8_t> record) const {
  if (record.empty()) return Status::Fail(kDosGeneralFailure, path);  // no frame to keep
  SharedFile f = OpenAppend(path);
  if (!f.ok()) return f.status();
  int64_t size = f.Size();
  if (size < 0) return Status::Fail(kDosGeneralFailure, f.path());
  // A tail that is not a whole record was left by a writer that died; it
  // is cut so the new record lands on the frame.
  int64_t end = size - size % int64_t(record.size());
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
  SharedFile out = OpenShared(target, kOpenCreate | kOpenWrite);
  if (!out.ok()) return out.status();
  std::vector<uint8_t> chunk(2048);
  int64_t offset = 0;
  Status s = Status::Ok();
  for (;;) {
    int64_t n = in.ReadAt(offset, chunk);
    if (n < 0) {
      s = Status::Fail(kDosGeneralFailure, source);
      break;
    }
    if (n == 0) break;
    s = out.WriteAt(offset, std::span<const uint8_t>(chunk.data(), size_t(n)));
    if (!s.ok()) break;
    offset += n;
  }
  if (s.ok()) s = out.SetModTime(in.ModTime());
  if (!s.ok()) {
    int err;  // a partial copy must not pass for the file
    env_->Unlink(out.path(), err);
  }
  Status c = CloseShared(out);
  (void)CloseShared(in);
  return s.ok() ? c : s;
}

Status SharedDir::WriteBodyFile(std::string_view dir, std::string_view text, int itemNumber,
                                int prefixCode, int scrambleKind) const {
  std::string body(text);
  if (scrambleKind >= 1 && scrambleKind <= 3) ScrambleText(body, kScrambleShift);
  SharedFile f = OpenShared(MakeItemPath(dir, itemNumber, prefixCode, kExtTxt), kOpenCreate | kOpenWrite);
  if (!f.ok()) return f.status();
  Status s = f.WriteAt(0, std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
  Status c = CloseShared(f);
  return s.ok() ? c : s;
}

Status SharedDir::ReplaceFile(const std::string& path, std::span<const uint8_t> content) const {
  std::string target = Resolve(path);
  std::string dir = DirectoryOf(target);
  // A unique temporary name, so two copies replacing files in one
  // directory never share one.
  std::string temp;
  int fd = -1;
  int err = 0;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, "/~yra%08x.tmp", unsigned(env_->Random(0xFFFFFFFFu)));
    temp = dir + name;
    fd = env_->Open(temp, O_RDWR | O_CREAT | O_EXCL, 0666, err);
    if (fd < 0 && err != EEXIST) break;
  }
  if (fd < 0) return Status::Fail(DosErrorFromErrno(err), temp, err);
  size_t done = 0;
  Status s = Status::Ok();
  while (done < content.size()) {
    ssize_t n = env_->PWrite(fd, content.subspan(done), int64_t(done), err);
    if (n <= 0) {
      s = Status::Fail(kDosGeneralFailure, temp, n < 0 ? err : 0);
      break;
    }
    done += size_t(n);
  }
  if (s.ok() && env_->Sync(fd, err) != 0) s = Status::Fail(kDosGeneralFailure, temp, err);
  if (env_->Close(fd, err) != 0 && s.ok()) s = Status::Fail(kDosGeneralFailure, temp, err);
  if (s.ok() && env_->Rename(temp, target, err) != 0) {
    s = Status::Fail(DosErrorFromErrno(err), target, err);
  }
  if (!s.ok()) {
    int e;
    env_->Unlink(temp, e);
    return s;
  }
  // Flush the directory so the rename itself survives a crash.
  int dfd = env_->Open(dir, O_RDONLY | O_DIRECTORY, 0, err);
  if (dfd >= 0) {
    env_->Sync(dfd, err);
    env_->Close(dfd, err);
  }
  return Status::Ok();
}

}  // namespace yoriai
