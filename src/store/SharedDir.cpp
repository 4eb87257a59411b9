#include "store/SharedDir.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "store/ListRecord.h"

namespace yoriai {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string Slashes(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsSilent(int dos) {
  switch (dos) {
    case kDosFileNotFound:
    case kDosPathNotFound:
    case kDosAccessDenied:
    case kDosGeneralFailure:
    case kDosSharingViolation:
    case kDosNetPathNotFound:
      return true;
    default:
      return false;
  }
}

std::string ParentOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

constexpr int kQuickRetries = 100;
// Lock back-off: a holder keeps a list for microseconds, so waits start
// there and stay short, spreading by jitter rather than by growth.
constexpr int kFirstBackOffUs = 20;
constexpr int kMaxBackOffUs = 1000;
// Listings remembered at most, as directories and as names (a look into
// each of 999 users' folders at every refresh must find them all kept);
// past either the oldest listing goes first.
constexpr size_t kMaxListings = 4096;
constexpr size_t kMaxListedNames = size_t(1) << 18;
// Names claimed at most; the oldest goes first. A claim only has to last
// from the draw of a number to the writing of its item's files.
constexpr size_t kMaxClaims = 1024;

std::string UpperCase(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The key a name is matched under: its ASCII letters in lower case.
std::string Folded(std::string_view name) {
  std::string s(name);
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A path with its last component folded.
std::string ClaimKey(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? Folded(path) : path.substr(0, cut + 1) + Folded(path.substr(cut + 1));
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir == "/" ? "/" + name : dir + "/" + name;
}

}  // namespace

std::string WithoutTrailingSeparators(std::string dir) {
  while (dir.size() > 1 && IsSeparator(dir.back())) dir.pop_back();
  return dir;
}

bool IsTemporaryFileName(std::string_view name) {
  if (name.size() != 16 || !EqualsIgnoreCase(name.substr(0, 4), "~yra") ||
      !EqualsIgnoreCase(name.substr(12), ".tmp")) {
    return false;
  }
  return std::all_of(name.begin() + 4, name.begin() + 12,
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string RefusalMessage(const Status& s) {
  if (s.ok()) return {};
  switch (s.sysErrno) {
    case ELOOP:
      return s.path + " はシンボリックリンクです（ネットワークディレクトリの中のリンクはたどりません）";
    case EXDEV:
      return s.path + " はネットワークディレクトリの外を指しています";
    case ENODEV:
    case EISDIR:
      return s.path + " は通常のファイルではありません";
    case EFBIG:
      return s.path + " は大きすぎます（この形式のファイルとして読める大きさを超えています）";
    case EOVERFLOW:
      return s.path + " はいっぱいです（" + std::to_string(kMaxListRecords) +
             " 件まで）。不要なものを削除してください";
    default:
      return {};
  }
}

// ---- SharedFile -------------------------------------------------------------

SharedFile::SharedFile(SharedFile&& o) noexcept
    : env_(o.env_),
      prompt_(o.prompt_),
      fd_(o.fd_),
      size_(o.size_),
      mtime_(o.mtime_),
      path_(std::move(o.path_)),
      status_(std::move(o.status_)) {
  o.fd_ = -1;
}

SharedFile& SharedFile::operator=(SharedFile&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) {
      int err;
      env_->Close(fd_, err);
    }
    env_ = o.env_;
    prompt_ = o.prompt_;
    fd_ = o.fd_;
    size_ = o.size_;
    mtime_ = o.mtime_;
    path_ = std::move(o.path_);
    status_ = std::move(o.status_);
    o.fd_ = -1;
  }
  return *this;
}

SharedFile::~SharedFile() {
  if (fd_ >= 0) {
    int err;
    env_->Close(fd_, err);
  }
}

Status SharedFile::Size(int64_t& size) const {
  size = -1;
  if (fd_ >= 0 && size_ >= 0) {
    size = size_;
    return Status::Ok();
  }
  FileIdentity id;
  int err;
  if (env_->FStat(fd_, id, err) != 0) return Status::Fail(kDosGeneralFailure, path_, err);
  size = id.size;
  return Status::Ok();
}

Status SharedFile::ModTime(time_t& mtime) const {
  mtime = 0;
  if (mtime_) {
    mtime = *mtime_;
    return Status::Ok();
  }
  FileIdentity id;
  int err;
  if (env_->FStat(fd_, id, err) != 0) return Status::Fail(kDosGeneralFailure, path_, err);
  mtime = id.mtime;
  return Status::Ok();
}

Status SharedFile::ReadAt(int64_t offset, std::span<uint8_t> buf, int64_t& count) const {
  count = 0;
  size_t done = 0;
  while (done < buf.size()) {
    int err;
    ssize_t n = env_->PRead(fd_, buf.subspan(done), offset + int64_t(done), err);
    if (n < 0) return Status::Fail(kDosGeneralFailure, path_, err);
    if (n == 0) break;
    done += size_t(n);
  }
  count = int64_t(done);
  return Status::Ok();
}

Status SharedFile::ReadAll(std::vector<uint8_t>& out, int64_t maxBytes) const {
  out.clear();
  int64_t size = 0;
  if (Status known = Size(size); !known) return known;
  // One byte past the bound tells a file that is too large, also when it
  // grew after fstat or fstat cannot tell its size.
  int64_t want = std::min(size, maxBytes) + 1;
  int64_t done = 0;
  for (;;) {
    out.resize(size_t(want));
    int64_t n = 0;
    if (Status read = ReadAt(done, std::span<uint8_t>(out).subspan(size_t(done)), n); !read) {
      out.clear();
      return read;
    }
    done += n;
    if (done < want || want > maxBytes) break;
    want = std::min(want * 2, maxBytes + 1);
  }
  if (done > maxBytes) {
    out.clear();
    Status s = Status::Fail(kDosGeneralFailure, path_, EFBIG);
    if (prompt_) prompt_->ShowMessage(RefusalMessage(s), MessageIcon::kWarning);
    return s;
  }
  out.resize(size_t(done));
  return Status::Ok();
}

Status SharedFile::WriteAt(int64_t offset, std::span<const uint8_t> buf) const {
  mtime_.reset();
  size_t done = 0;
  while (done < buf.size()) {
    int err;
    ssize_t n = env_->PWrite(fd_, buf.subspan(done), offset + int64_t(done), err);
    if (n <= 0) {
      size_ = -1;  // part may have landed
      return Status::Fail(kDosGeneralFailure, path_, n < 0 ? err : 0);
    }
    done += size_t(n);
  }
  if (size_ >= 0) size_ = std::max(size_, offset + int64_t(done));
  return Status::Ok();
}

Status SharedFile::Truncate(int64_t length) const {
  mtime_.reset();
  int err;
  if (env_->Truncate(fd_, length, err) != 0) {
    size_ = -1;
    return Status::Fail(kDosGeneralFailure, path_, err);
  }
  if (size_ >= 0) size_ = length;
  return Status::Ok();
}

Status SharedFile::Sync() const {
  int err;
  if (env_->Sync(fd_, err) != 0) return Status::Fail(kDosGeneralFailure, path_, err);
  return Status::Ok();
}

Status SharedFile::SetModTime(time_t mtime) const {
  mtime_.reset();
  int err;
  if (env_->SetModTime(fd_, mtime, err) != 0) return Status::Fail(kDosGeneralFailure, path_, err);
  return Status::Ok();
}

// ---- paths --------------------------------------------------------------------

SharedDir::SharedDir(Env& env, Prompt& prompt, std::string root, SharedOptions options)
    : env_(&env),
      prompt_(&prompt),
      root_(std::move(root)),
      base_(WithoutTrailingSeparators(root_)),
      options_(options),
      memory_(std::make_shared<Memory>()) {}

void SharedDir::SetRoot(std::string root) {
  root_ = std::move(root);
  base_ = WithoutTrailingSeparators(root_);
}

SharedDir::SharedDir(const SharedDir& base, Prompt& prompt) : SharedDir(base) { prompt_ = &prompt; }

std::string SharedDir::MakeNetPath(std::string_view name) const {
  std::string out = base_;
  if (!out.empty() && out.back() != '/') out += '/';
  out += Slashes(name);
  return out;
}

std::string SharedDir::MakeUserPath(std::string_view dir, std::string_view name) const {
  return MakeNetPath(dir) + "/" + Slashes(name);
}

const std::string& SharedDir::RootPath() const {
  static const std::string kCurrent = ".";
  return base_.empty() ? kCurrent : base_;
}

std::optional<std::string_view> SharedDir::RelativeToRoot(const std::string& path) const {
  const std::string_view view(path);
  if (base_.empty()) {
    if (!path.empty() && path[0] == '/') return std::nullopt;  // not below a relative network directory
    return view;
  }
  if (!view.starts_with(base_) || (path.size() != base_.size() && path[base_.size()] != '/')) {
    return std::nullopt;
  }
  return view.substr(std::min(path.size(), base_.size() + 1));
}

// A descriptor of the network directory kept for opens; closed when the
// last user lets it go.
struct SharedDir::RootHandle {
  RootHandle(Env* e, std::string p, int f) : env(e), path(std::move(p)), fd(f) {}
  RootHandle(const RootHandle&) = delete;
  RootHandle& operator=(const RootHandle&) = delete;
  Env* env;
  std::string path;
  int fd;
  FileIdentity id;
  ~RootHandle() {
    int err;
    env->Close(fd, err);
  }
};

// What the copies of a SharedDir (the poll's worker and the window thread)
// remember together: listings of directories, each with the stat it was
// taken under, and the network directory's descriptor.
struct SharedDir::Memory {
  struct Entry {
    FileIdentity id;
    // Each name on disk under its folded key; of two spellings of one
    // name, the first listed.
    std::unordered_map<std::string, std::string> names;
  };
  std::mutex mutex;
  std::unordered_map<std::string, Entry> byDir;
  std::deque<std::string> listedOrder;  // directories in byDir, oldest first
  size_t listedNames = 0;
  void Forget(std::unordered_map<std::string, Entry>::iterator it) {
    listedNames -= it->second.names.size();
    listedOrder.erase(std::find(listedOrder.begin(), listedOrder.end(), it->first));
    byDir.erase(it);
  }
  void Keep(const std::string& dir, Entry entry) {
    if (const auto it = byDir.find(dir); it != byDir.end()) Forget(it);
    while (!listedOrder.empty() &&
           (byDir.size() >= kMaxListings || listedNames + entry.names.size() > kMaxListedNames)) {
      Forget(byDir.find(listedOrder.front()));
    }
    listedNames += entry.names.size();
    listedOrder.push_back(dir);
    byDir.emplace(dir, std::move(entry));
  }
  // Paths (directory and folded name) this copy claimed, oldest first.
  std::unordered_set<std::string> claimed;
  std::deque<std::string> claimOrder;
  std::shared_ptr<RootHandle> root;
  bool openFromRoot = true;  // until the Env says it cannot
};

bool SharedDir::Remembers(const std::string& dir) const {
  std::lock_guard lock(memory_->mutex);
  return memory_->byDir.count(dir) != 0;
}

SharedDir::Listed SharedDir::MatchInListing(const std::string& dir, const FileIdentity& dirId,
                                            const std::string& name, std::string& onDisk,
                                            bool listIfUnknown) const {
  const std::string key = Folded(name);
  auto match = [&](const std::unordered_map<std::string, std::string>& names) {
    const auto it = names.find(key);
    if (it == names.end()) return Listed::kAbsent;
    onDisk = it->second;
    return Listed::kMatched;
  };
  {
    std::lock_guard lock(memory_->mutex);
    auto it = memory_->byDir.find(dir);
    if (it != memory_->byDir.end()) {
      if (SameState(it->second.id, dirId)) return match(it->second.names);
      memory_->Forget(it);
    }
  }
  if (!listIfUnknown) return Listed::kUnknown;
  std::vector<std::string> listed;
  int err;
  if (env_->ListDir(dir, listed, err) != 0) return Listed::kUnknown;
  std::unordered_map<std::string, std::string> names;
  names.reserve(listed.size());
  for (std::string& n : listed) names.try_emplace(Folded(n), std::move(n));
  const Listed found = match(names);
  // dirId was taken before the listing, so a change during it shows later
  // as another time; a recent time may not move at the next change.
  if (dirId.mtime <= env_->Now() - kUntrustedListingSec) {
    std::lock_guard lock(memory_->mutex);
    memory_->Keep(dir, Memory::Entry{dirId, std::move(names)});
  }
  return found;
}

SharedDir::Found SharedDir::Find(const std::string& path, bool mayList, int givenErr) const {
  Found out{path};
  FileIdentity id, dirId;
  int err;
  const size_t cut = path.find_last_of('/');
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (const auto rel = RelativeToRoot(path); !rel || rel->empty() || name.empty()) {
    // Outside the network directory, or the directory itself: as named.
    if (env_->Stat(path, id, err) != 0) out.err = err;
    return out;
  }
  const std::string dir = ParentOf(path);
  std::string onDisk;
  bool dirKnown = false;
  if (Remembers(dir)) {
    // A remembered listing answers while the directory is unchanged.
    dirKnown = env_->Stat(dir, dirId, err) == 0 && dirId.isDir;
    const Listed listed = dirKnown ? MatchInListing(dir, dirId, name, onDisk, false) : Listed::kUnknown;
    if (listed == Listed::kMatched) out.path = Join(dir, onDisk);
    if (listed == Listed::kAbsent) out.err = ENOENT;
    if (listed != Listed::kUnknown) return out;
  }
  if (givenErr == 0 && env_->Stat(path, id, err) == 0) return out;
  out.err = givenErr != 0 ? givenErr : err;
  const auto relDir = RelativeToRoot(dir);
  const bool dirBelowRoot = relDir && !relDir->empty();
  // Where the parent's listing is remembered it tells whether the directory
  // exists (a missing dated folder beside a mailbox's files), so its own
  // stat is spared when it does not; otherwise the given spelling is asked.
  int dirErr = 0;
  if (!dirKnown && !(dirBelowRoot && Remembers(ParentOf(dir)))) {
    dirKnown = env_->Stat(dir, dirId, dirErr) == 0 && dirId.isDir;
    if (dirErr == 0 && !dirKnown) dirErr = ENOTDIR;
  }
  std::string dirOnDisk = dir;
  if (!dirKnown) {
    // The directory under another spelling, or missing; its given spelling
    // is not asked again.
    const Found parent = dirBelowRoot ? Find(dir, mayList, dirErr) : Found{dir, ENOENT};
    if (parent.err != 0 || (dirErr != 0 && parent.path == dir) || env_->Stat(parent.path, dirId, err) != 0 ||
        !dirId.isDir) {
      out.dirMissing = true;
      return out;
    }
    dirOnDisk = parent.path;
    out.path = Join(dirOnDisk, name);
    if (dirOnDisk != dir && env_->Stat(out.path, id, err) == 0) {
      out.err = 0;
      return out;
    }
  }
  // The spelling other copies write, then the directory's listing: not for
  // a name this copy claimed, or when the caller asks for stats only.
  const std::string upper = UpperCase(name);
  if (upper != name && env_->Stat(Join(dirOnDisk, upper), id, err) == 0) {
    out.path = Join(dirOnDisk, upper);
    out.err = 0;
  } else if (MatchInListing(dirOnDisk, dirId, name, onDisk, mayList && !Claimed(Join(dirOnDisk, name))) ==
             Listed::kMatched) {
    out.path = Join(dirOnDisk, onDisk);
    out.err = 0;
  }
  return out;
}

void SharedDir::Claim(const std::string& path) const {
  const std::string key = ClaimKey(path);
  std::lock_guard lock(memory_->mutex);
  if (!memory_->claimed.insert(key).second) return;
  memory_->claimOrder.push_back(key);
  if (memory_->claimOrder.size() > kMaxClaims) {
    memory_->claimed.erase(memory_->claimOrder.front());
    memory_->claimOrder.pop_front();
  }
}

bool SharedDir::Claimed(const std::string& path) const {
  const std::string key = ClaimKey(path);
  std::lock_guard lock(memory_->mutex);
  return memory_->claimed.count(key) != 0;
}

bool SharedDir::FileExistsByStat(const std::string& path) const { return Find(path, false).err == 0; }

std::string SharedDir::Resolve(const std::string& path) const {
  return RelativeToRoot(path) ? Find(path).path : path;
}

// ---- opening ------------------------------------------------------------------

Status SharedDir::Classify(const std::string& path, int err) const {
  FileIdentity id;
  int statErr;
  if (!root_.empty() && env_->Stat(base_, id, statErr) != 0 &&
      DosErrorFromErrno(statErr) != kDosNetPathNotFound) {
    return Status::Fail(kDosInvalidDrive, path, err);
  }
  int dos = DosErrorFromErrno(err);
  if (dos == kDosFileNotFound && env_->Stat(ParentOf(path), id, statErr) != 0) {
    dos = kDosPathNotFound;
  }
  return Status::Fail(dos, path, err);
}

void SharedDir::Report(const Status& s) const {
  if (s.ok()) return;
  if (std::string refusal = RefusalMessage(s); !refusal.empty()) {
    prompt_->ShowMessage(refusal, MessageIcon::kWarning);
  } else if (!IsSilent(s.dos)) {
    prompt_->ShowMessage(s.path + " " + std::to_string(s.dos), MessageIcon::kWarning);
  }
}

std::shared_ptr<SharedDir::RootHandle> SharedDir::KeptRoot(const std::string& rootPath) const {
  {
    std::lock_guard lock(memory_->mutex);
    if (!memory_->openFromRoot) return nullptr;
    if (memory_->root && memory_->root->path == rootPath) return memory_->root;
  }
  int err;
  if (env_->OpenBeneathAt(-1, "", O_PATH, 0, err) >= 0 || err == ENOSYS) {
    std::lock_guard lock(memory_->mutex);
    memory_->openFromRoot = false;  // not offered by this Env
    return nullptr;
  }
  const int fd = env_->Open(rootPath, O_PATH | O_DIRECTORY, 0, err);
  if (fd < 0) return nullptr;
  auto handle = std::make_shared<RootHandle>(env_, rootPath, fd);
  if (env_->FStat(fd, handle->id, err) != 0) return nullptr;
  std::lock_guard lock(memory_->mutex);
  memory_->root = handle;
  return handle;
}

void SharedDir::ForgetRoot() const {
  std::lock_guard lock(memory_->mutex);
  memory_->root.reset();
}

int SharedDir::OpenFromRoot(const std::string& resolved, int flags, mode_t mode, int& err) const {
  const auto below = RelativeToRoot(resolved);
  if (!below) return env_->Open(resolved, flags, mode, err);
  const std::string rel(*below);
  const std::string& rootPath = RootPath();
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::shared_ptr<RootHandle> root = KeptRoot(rootPath);
    if (!root) break;
    const int fd = env_->OpenBeneathAt(root->fd, rel, flags, mode, err);
    if (fd >= 0 || err == ENOSYS) {
      if (fd >= 0) return fd;
      break;
    }
    // A failure is the path's own while the network directory is still
    // the kept one; else once more from the directory the path names now.
    FileIdentity now;
    int statErr;
    const int openErr = err;
    if (env_->Stat(rootPath, now, statErr) == 0 && now == root->id) {
      err = openErr;
      return fd;
    }
    ForgetRoot();
    if (attempt == 1) return fd;
  }
  return OpenPath(resolved, flags, mode, err);
}

int SharedDir::OpenPath(const std::string& resolved, int flags, mode_t mode, int& err) const {
  const auto rel = RelativeToRoot(resolved);
  if (!rel) return env_->Open(resolved, flags, mode, err);
  return env_->OpenBeneath(RootPath(), std::string(*rel), flags, mode, err);
}

Status SharedDir::Missing(const Found& found) const {
  // Its directory below the network directory exists, so the network
  // directory does too: nothing more to ask.
  const auto rel = RelativeToRoot(found.path);
  if (found.err == ENOENT && !found.dirMissing && rel && !rel->empty()) {
    return Status::Fail(kDosFileNotFound, found.path, ENOENT);
  }
  return Classify(found.path, found.err);
}

SharedFile SharedDir::OpenOnce(const std::string& resolved, int mode, bool lookedUp, bool& retry,
                               bool exclusive) const {
  SharedFile f;
  f.env_ = env_;
  f.prompt_ = prompt_;
  f.path_ = resolved;
  retry = false;
  const bool create = mode & kOpenCreate;
  const bool orCreate = mode & kOpenOrCreate;
  const bool readOnly = !create && !orCreate && !(mode & kOpenDelete) && (mode & 3) == kOpenRead;
  // Never blocks on a FIFO or device where a file belongs; such a thing is
  // refused below.
  int flags = (readOnly ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY;
  if ((create || orCreate) && lookedUp) flags |= exclusive ? O_CREAT | O_EXCL : O_CREAT;
  int err;
  int fd = OpenFromRoot(resolved, flags, 0666, err);
  bool writable = !readOnly;
  if (fd < 0 && err == EACCES && (mode & kOpenDelete)) {
    // A read-only file can still be deleted, and only a read lock can be taken on it.
    fd = OpenFromRoot(resolved, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0, err);
    writable = false;
  }
  // A network client's handle of a file another machine has just renamed
  // over or removed is stale: the path names another file now, so it is
  // opened again as after a rename seen below.
  auto replaced = [&] {
    retry = true;
    return Status::Fail(kDosSharingViolation, resolved);
  };
  if (fd < 0) {
    f.status_ = err == ESTALE ? replaced()
                : (!lookedUp && err == ENOENT) || (exclusive && err == EEXIST)
                    ? Status::Fail(kDosFileNotFound, resolved, err)
                    : Classify(resolved, err);
    return f;
  }
  auto fail = [&](const Status& s) {
    int closeErr;
    env_->Close(fd, closeErr);
    f.status_ = s;
  };
  // Locked first: the fstat after it tells the kind, the identity and the
  // length under the lock at once.
  if (env_->TryLock(fd, kLockOffset, writable, err) != 0) {
    if (err == EAGAIN || err == EACCES) {
      retry = true;
      fail(Status::Fail(kDosSharingViolation, resolved, err));
      return f;
    }
    if (err == ESTALE) {
      fail(replaced());
      return f;
    }
    FileIdentity kind;
    const int lockErr = err;
    const bool regular = env_->FStat(fd, kind, err) == 0 && kind.kind == FileKind::kRegular;
    fail(regular ? Classify(resolved, lockErr)
                 : Status::Fail(kDosAccessDenied, resolved, err ? err : ENODEV));
    return f;
  }
  FileIdentity mine, named;
  // A client that asks about an open file by its name says ENOENT once
  // another machine removed it while we waited: as stale as a handle.
  if (env_->FStat(fd, mine, err) != 0 || mine.kind != FileKind::kRegular) {
    fail(err == ESTALE || err == ENOENT ? replaced()
                                        : Status::Fail(kDosAccessDenied, resolved, err ? err : ENODEV));
    return f;
  }
  // The path may have been renamed over or removed while we waited (or
  // the kept network directory moved away).
  int statErr;
  if (env_->Stat(resolved, named, statErr) != 0 || !(mine == named) || mine.links == 0) {
    ForgetRoot();
    fail(replaced());
    return f;
  }
  f.fd_ = fd;
  f.size_ = mine.size;
  f.mtime_ = mine.mtime;
  if (create) {
    if (env_->Truncate(fd, 0, err) != 0) {
      f.fd_ = -1;
      fail(Status::Fail(DosErrorFromErrno(err), resolved, err));
      return f;
    }
    f.size_ = 0;
    f.mtime_.reset();
  }
  return f;
}

SharedFile SharedDir::OpenShared(const std::string& path, int mode) const {
  if (mode & kOpenExist) {
    const Found found = Find(path);
    SharedFile f;
    f.env_ = env_;
    f.path_ = found.path;
    if (found.err != 0) {
      f.status_ = Missing(found);
      Report(f.status_);
    }
    return f;
  }
  return OpenLocked(path, mode, false);
}

SharedFile SharedDir::OpenLocked(const std::string& path, int mode, bool makeDirectory) const {
  // Below the network directory the caller's spelling is tried first and
  // looked up only when it is missing; outside it, the path is as named.
  const bool belowRoot = RelativeToRoot(path).has_value();
  const bool creates = mode & (kOpenCreate | kOpenOrCreate);
  // A name this copy claimed was looked up when it was: it is created at
  // once, and opened as it is only when it exists all the same.
  bool exclusive = creates && belowRoot && Claimed(path);
  bool lookedUp = !belowRoot || exclusive;
  bool madeDirectory = false;
  std::string resolved = path;
  // The wait is counted in the back-off sleeps (through Env), so it is
  // bounded the same way on a real share and under a test clock.
  const int64_t allowanceUs = int64_t(options_.lockWaitMs) * 1000;
  int64_t waitedUs = 0;
  int delayUs = kFirstBackOffUs;
  int quickRetries = 0;
  for (;;) {
    bool retry = false;
    SharedFile f = OpenOnce(resolved, mode, lookedUp, retry, exclusive);
    if (exclusive && !f.ok() && !retry && f.status_.sysErrno == EEXIST) {
      exclusive = false;
      continue;
    }
    if (!lookedUp && !f.ok() && !retry && f.status_.sysErrno == ENOENT) {
      lookedUp = true;
      const Found found = Find(path, !(mode & kOpenByStat));
      resolved = found.path;
      if (found.dirMissing && makeDirectory && !madeDirectory) {
        // Only the last directory level is created; a deeper missing path fails.
        madeDirectory = MakeDirectory(ParentOf(resolved)).ok();
        lookedUp = !madeDirectory;
        resolved = madeDirectory ? path : resolved;
      }
      if (found.err == 0 || creates || madeDirectory) continue;
      f.path_ = resolved;
      f.status_ = Missing(found);
      Report(f.status_);
      return f;
    }
    if (!retry) {
      Report(f.status_);
      return f;
    }
    // Renamed over or removed after we got the lock: open what the path names
    // now, at once (but not forever if it keeps changing).
    if (f.status_.sysErrno == 0 && ++quickRetries < kQuickRetries) {
      lookedUp = !belowRoot;
      resolved = path;
      continue;
    }
    if (waitedUs >= allowanceUs) return f;  // error 32 is silent
    // Short waits with jitter, so many waiting copies spread out.
    int64_t sleep = delayUs / 2 + int(env_->Random(uint32_t(delayUs / 2 + 1)));
    sleep = std::min(sleep, allowanceUs - waitedUs);
    env_->SleepUs(int(sleep));
    waitedUs += sleep;
    delayUs = std::min(delayUs * 2, kMaxBackOffUs);
  }
}

Status SharedDir::CloseShared(SharedFile& file) const {
  if (file.fd_ < 0) return Status::Ok();
  int err;
  int fd = file.fd_;
  file.fd_ = -1;
  if (env_->Close(fd, err) != 0) return Status::Fail(kDosGeneralFailure, file.path_, err);
  return Status::Ok();
}

bool SharedDir::FileExists(const std::string& path) const { return Find(path).err == 0; }

Status SharedDir::Existence(const std::string& path) const {
  const Found found = Find(path);
  return found.err == 0 ? Status::Ok() : Missing(found);
}

Status SharedDir::DeleteShared(const std::string& path, int lookup) const {
  SharedFile f = OpenShared(path, kOpenDelete | (lookup & kOpenByStat));
  if (!f.ok()) return f.status();
  int err;
  Status s = Status::Ok();
  if (env_->Unlink(f.path(), err) != 0) s = Status::Fail(DosErrorFromErrno(err), f.path(), err);
  Status c = CloseShared(f);
  return s.ok() ? c : s;
}

Status SharedDir::MakeDirectory(const std::string& path) const {
  int err;
  std::string resolved = Resolve(path);
  // The parent is reached without a link, so no directory is made outside.
  int parent = OpenPath(ParentOf(resolved), O_PATH | O_DIRECTORY, 0, err);
  if (parent < 0) return Status::Fail(DosErrorFromErrno(err), resolved, err);
  int closeErr;
  env_->Close(parent, closeErr);
  if (env_->MakeDir(resolved, err) == 0 || err == EEXIST) return Status::Ok();
  return Status::Fail(DosErrorFromErrno(err), resolved, err);
}

Status SharedDir::StatEntry(const std::string& path, FileIdentity& out) const {
  const std::string resolved = Resolve(path);
  int err;
  int fd = OpenPath(resolved, O_PATH | O_NOFOLLOW, 0, err);
  if (fd < 0) return Classify(resolved, err);
  int r = env_->FStat(fd, out, err);
  int closeErr;
  env_->Close(fd, closeErr);
  return r == 0 ? Status::Ok() : Status::Fail(kDosGeneralFailure, resolved, err);
}

SharedFile SharedDir::OpenAppend(const std::string& path) const {
  return OpenCreatingDirectory(path, kOpenOrCreate);
}

SharedFile SharedDir::OpenCreatingDirectory(const std::string& path, int mode) const {
  return OpenLocked(path, mode, true);
}

Status SharedDir::DiskSpace(const std::string& path, bool free, int64_t& bytes) const {
  bytes = -1;
  SpaceInfo info;
  int err;
  std::string target = Resolve(path);
  FileIdentity id;
  if (env_->Stat(target, id, err) != 0 || !id.isDir) target = ParentOf(target);
  if (env_->SpaceOf(target, info, err) != 0) return Status::Fail(kDosGeneralFailure, target, err);
  bytes = int64_t(free ? info.freeBytes : info.totalBytes);
  return Status::Ok();
}

}  // namespace yoriai
