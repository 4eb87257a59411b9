#pragma once
// The network directory and every file operation into it.
//
// Exclusion between copies is an exclusive open file description lock on a
// sentinel byte far past any data (kLockOffset), taken without blocking and
// retried with jittered back-off (from tens of microseconds, capped near a
// millisecond) for at most `lockWaitMs`. After the
// lock is taken the path is checked to still name the locked file (a rewrite
// may have renamed a new file over it); if not, the open starts again.
// Read-only opens take a shared lock, so readers never see a half-done write
// but do not exclude each other.
//
// Paths: names given relative to the network directory may use `\` as the
// separator; components below the network directory are matched
// case-insensitively against what exists, and new entries get the spelling
// the caller gave. The spelling given is tried first; a directory is listed
// only when it misses, and its listing is remembered (shared by the copies
// of a SharedDir, as is a descriptor of the network directory for opens) for as long as the directory's
// identity and modification time stay the same, so a missing file costs one stat of its directory. A listing
// taken while the directory's time is recent (within kUntrustedListingSec of the clock: times may be coarse
// or cached) is never remembered, so no remembered name hides a file another copy created. Whatever a shared
// file or a link in the directory says, an open below the network directory never follows a symbolic link and
// never leaves it (Env::OpenBeneath), never blocks on a FIFO or device, and
// refuses anything but a regular file, with a message through the prompt.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Env.h"
#include "platform/Prompt.h"
#include "platform/Status.h"

namespace yoriai {

// Open modes of the file-open function; combine kOpenCreate with a
// read-write mode to read back what was written.
enum OpenMode : int {
  kOpenRead = 0,
  kOpenWrite = 1,
  kOpenReadWrite = 2,
  kOpenDelete = 512,
  kOpenCreate = 4096,  // create or truncate (under the lock)
  kOpenExist = 16384,
  // Ours: open for reading and writing, creating the file when missing but
  // never truncating it, so two copies that both find it missing cannot
  // wipe each other's first write.
  kOpenOrCreate = 1 << 16,
  // Ours: the name is looked up as FileExistsByStat does, never by listing
  // its directory (a flag file in a mailbox of thousands of items).
  kOpenByStat = 1 << 17,
};

constexpr int64_t kLockOffset = int64_t(1) << 40;

// A directory changed this recently (by our clock) may change again
// without its time moving: its listing is used once and not remembered.
constexpr int kUntrustedListingSec = 3;

// No file of the network directory's formats comes near this; a reader
// whose format allows less passes its own bound to ReadAll.
constexpr int64_t kMaxSharedFileBytes = int64_t(64) << 20;

// The longest body text a writer stores: what the body readers take
// (ShowBodyFile and the logs read with the bound above).
constexpr int64_t kMaxBodyBytes = kMaxSharedFileBytes;

// A directory written with trailing `/` or `\` names the same directory.
std::string WithoutTrailingSeparators(std::string dir);

// Temporary files of ReplaceFile: "~yra" + 8 hex digits + ".tmp".
bool IsTemporaryFileName(std::string_view name);

// The clear message for a file the layer refuses (a symbolic link, a way
// out of the network directory, not a regular file, larger than its format
// allows); empty for other failures.
std::string RefusalMessage(const Status& s);

class SharedDir;

// One exclusive use of one file: open, work, close. Move-only; the
// destructor closes (ignoring errors) when CloseShared was not called.
class SharedFile {
 public:
  SharedFile() = default;
  SharedFile(SharedFile&& o) noexcept;
  SharedFile& operator=(SharedFile&& o) noexcept;
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  ~SharedFile();

  bool ok() const { return fd_ >= 0; }
  // Why the open failed (DOS code and path); Ok when it succeeded.
  const Status& status() const { return status_; }
  const std::string& path() const { return path_; }

  // Current length into `size`: the fstat taken when the lock was, carried
  // through our writes (the lock keeps every other writer out); -1 after a
  // failed fstat.
  Status Size(int64_t& size) const;
  // Last-write time into `mtime`, from the fstat taken with the lock (asked
  // again after a change of ours); 0 after a failed fstat.
  Status ModTime(time_t& mtime) const;
  // Reads up to buf.size() bytes at offset; the count read goes to `count`
  // (less at the end of the file; 0 after a failed read).
  Status ReadAt(int64_t offset, std::span<uint8_t> buf, int64_t& count) const;
  // The whole file, refused (and shown through the prompt) when it holds
  // more than `maxBytes`, whatever fstat claims.
  Status ReadAll(std::vector<uint8_t>& out, int64_t maxBytes = kMaxSharedFileBytes) const;
  // Writes all of buf at offset (loops over short writes).
  Status WriteAt(int64_t offset, std::span<const uint8_t> buf) const;
  Status Truncate(int64_t length) const;
  Status Sync() const;
  Status SetModTime(time_t mtime) const;

 private:
  friend class SharedDir;
  Env* env_ = nullptr;
  Prompt* prompt_ = nullptr;
  int fd_ = -1;
  mutable int64_t size_ = -1;  // known length, or -1 to ask fstat
  // The time of the fstat taken with the lock, until a change of ours.
  mutable std::optional<time_t> mtime_;
  std::string path_;
  Status status_;
};

struct SharedOptions {
  // Total back-off sleep of a contended open before it gives up (32).
  int lockWaitMs = 3000;
};

class SharedDir {
 public:
  SharedDir(Env& env, Prompt& prompt, std::string root, SharedOptions options = {});
  // The same directory, env, options and what was remembered, telling
  // `prompt` (a worker thread's own, say).
  SharedDir(const SharedDir& base, Prompt& prompt);
  SharedDir(const SharedDir&) = default;
  SharedDir& operator=(const SharedDir&) = default;

  Env& env() const { return *env_; }
  Prompt& prompt() const { return *prompt_; }
  const std::string& root() const { return root_; }
  void SetRoot(std::string root);
  const SharedOptions& options() const { return options_; }
  void SetOptions(SharedOptions o) { options_ = o; }

  // The network directory, a separator unless it is empty or already ends
  // in one, then the name (backslashes become slashes).
  std::string MakeNetPath(std::string_view name) const;
  std::string MakeUserPath(std::string_view dir, std::string_view name) const;

  // Opens exclusively. Failures other than the silent codes 2, 3, 5, 31,
  // 32 and 53 are shown as "path code" through the prompt.
  SharedFile OpenShared(const std::string& path, int mode) const;
  // Closes, reporting a failed close (on NFS a failed write may show first here).
  Status CloseShared(SharedFile& file) const;
  // Existence by stat; a file another copy holds open still exists.
  bool FileExists(const std::string& path) const;
  // FileExists with the reason when the file is missing: kDosInvalidDrive
  // when the network directory itself is gone. Says nothing.
  Status Existence(const std::string& path) const;
  // Deletes under the exclusive lock. With kOpenByStat in `lookup` the name
  // is looked up as FileExistsByStat does: one missing in the spelling given
  // and in upper case is gone, and its directory is never listed.
  Status DeleteShared(const std::string& path, int lookup = 0) const;
  // Opens for writing without truncating, creating the file (and one
  // missing directory level). Writers append with WriteAt at Size().
  SharedFile OpenAppend(const std::string& path) const;
  // OpenShared after creating the last directory level of `path` when missing.
  SharedFile OpenCreatingDirectory(const std::string& path, int mode) const;
  // Bytes of the file system that holds `path` (total, or free when `free`)
  // into `bytes`; fails, with `bytes` -1, when it cannot be asked.
  Status DiskSpace(const std::string& path, bool free, int64_t& bytes) const;

  // Appends one record, cutting back a partial tail a crash left; refused
  // (with a message) when the file would grow past `maxBytes` or past
  // kMaxListRecords records, the most a list's readers take.
  Status AppendRecord(const std::string& path, std::span<const uint8_t> record,
                      int64_t maxBytes = kMaxSharedFileBytes) const;
  // Copies when the target's file system has room; keeps the source's date.
  // The copy is made under a temporary name beside the target (as
  // ReplaceFile's) and renamed over it when whole, so the target is either
  // as it was or the whole copy.
  Status CopyFileIfRoom(const std::string& source, const std::string& target) const;
  // Replaces `path` with `content`: written to a temporary file beside it,
  // flushed and renamed over it, then the directory is flushed. A caller
  // that holds the old file's lock keeps it across the rename, so an
  // appender waiting for that lock finds the new file and lands there.
  // The temporary file is locked until it is renamed, so one without a
  // holder was left by a copy that died (RemoveLeftoverTemporaries).
  Status ReplaceFile(const std::string& path, std::span<const uint8_t> content) const;
  // Creates `path` with `content` as ReplaceFile writes it, but gives the
  // whole temporary file the name only while it is free (a second name,
  // then the temporary one goes): kDosFileExists when another copy made the
  // file meanwhile, which stays as it is. A crash leaves no file or the
  // whole one, never an empty one. The file is held until it is whole. A
  // share without second names fails with EPERM, ENOSYS, EOPNOTSUPP or the
  // like in sysErrno, and leaves nothing.
  Status CreateWholeFile(const std::string& path, std::span<const uint8_t> content) const;
  // Temporary files of ReplaceFile in the directory `dirPath` that no
  // running copy holds (their names, sorted) into `names`. Nothing is
  // changed. Fails, with `names` empty, when the directory cannot be listed.
  Status LeftoverTemporaries(const std::string& dirPath, std::vector<std::string>& names) const;
  // Removes those, each under its lock: one a running copy is still
  // writing stays. Done at login and by the check, never at a rewrite, so
  // a rewrite costs the same in a directory of thousands of files. Only a
  // clean-up: what stays, the check names, so nothing is told.
  void RemoveLeftoverTemporaries(const std::string& dirPath) const;

  // Path with its components below the network directory matched
  // case-insensitively against what exists.
  std::string Resolve(const std::string& path) const;
  // Whether `path` exists in the spelling given or in upper case (a stat
  // each), or in another spelling a remembered listing holds; the directory
  // is never listed, so this costs the same in a directory of thousands of
  // files. For the item files of a number being drawn: no other copy
  // writes them but after drawing the number.
  bool FileExistsByStat(const std::string& path) const;
  // Tells the layer that `path` names a file this copy owns and found
  // missing (FileExistsByStat), an item file of a number it drew: lookups
  // of it never list its directory, and a create makes it with O_EXCL.
  // Remembered for the last 1,024 names claimed.
  void Claim(const std::string& path) const;
  // Creates one directory level; an existing directory is success.
  Status MakeDirectory(const std::string& path) const;
  // What the entry `path` is, without following a link (kind kLink) and,
  // below the network directory, without passing through one.
  Status StatEntry(const std::string& path, FileIdentity& out) const;

 private:
  struct Memory;
  struct RootHandle;
  // What one lookup learnt about a path: its spelling on disk (the given
  // one for what is missing), 0 or the errno of its absence, and whether
  // its directory is missing too.
  struct Found {
    std::string path;
    int err = 0;
    bool dirMissing = false;
  };
  // Without `mayList` a directory is never listed: a spelling other than
  // the given and the upper-case one is seen only in a remembered listing.
  // A `givenErr` other than 0 is what the caller's stat of the given
  // spelling said; it is not asked again.
  Found Find(const std::string& path, bool mayList = true, int givenErr = 0) const;
  bool Claimed(const std::string& path) const;
  enum class Listed { kMatched, kAbsent, kUnknown };
  bool Remembers(const std::string& dir) const;
  // `name` matched case-insensitively in the directory `dir` (whose stat
  // is `dirId`): from its remembered listing, else (when `listIfUnknown`)
  // from a new one; kUnknown when neither can tell.
  Listed MatchInListing(const std::string& dir, const FileIdentity& dirId, const std::string& name,
                        std::string& onDisk, bool listIfUnknown) const;
  // The status of a missing path from what its lookup learnt.
  Status Missing(const Found& found) const;
  SharedFile OpenLocked(const std::string& path, int mode, bool makeDirectory) const;
  // One attempt. Until `lookedUp` the path is the caller's spelling: it is
  // not created, and its absence is told as ENOENT without classifying.
  // With `exclusive` a create is O_EXCL, and a file that exists fails with
  // EEXIST.
  SharedFile OpenOnce(const std::string& resolved, int mode, bool lookedUp, bool& retry,
                      bool exclusive = false) const;
  // Opens a resolved path: through Env::OpenBeneath when it lies below the
  // network directory.
  int OpenPath(const std::string& resolved, int flags, mode_t mode, int& err) const;
  // OpenPath from a kept descriptor of the network directory where the Env
  // offers it. A kept descriptor may name a directory since moved away:
  // the caller checks the opened file against its path, and forgets the
  // descriptor (ForgetRoot) when they differ.
  int OpenFromRoot(const std::string& resolved, int flags, mode_t mode, int& err) const;
  std::shared_ptr<RootHandle> KeptRoot(const std::string& rootPath) const;
  void ForgetRoot() const;
  // `path` relative to the network directory (a view into `path`); nullopt
  // when it is not below it.
  std::optional<std::string_view> RelativeToRoot(const std::string& path) const;
  // The network directory as opens start from it: "." when it is relative and empty.
  const std::string& RootPath() const;
  // Locks a leftover temporary file for its removal; not ok when a running
  // copy holds it.
  SharedFile TakeLeftover(const std::string& path) const;
  // Calls `fn` for each temporary file of `dirPath` no running copy holds,
  // with it held; fails when the directory cannot be listed.
  Status ForEachLeftover(const std::string& dirPath,
                         const std::function<void(const std::string& name, SharedFile& held)>& fn) const;
  // ReplaceFile with the content written by `fill` into the temporary file
  // (descriptor `out`, named `temp`); CreateWholeFile when not `overwrite`.
  Status WriteReplacing(const std::string& path,
                        const std::function<Status(int out, const std::string& temp)>& fill,
                        bool overwrite = true) const;
  // The first `size` bytes of `in` into the temporary file `out` (named
  // `temp`) of CopyFileIfRoom.
  Status CopyContent(const SharedFile& in, int64_t size, int out, const std::string& temp) const;
  Status Classify(const std::string& path, int err) const;
  void Report(const Status& s) const;

  Env* env_;
  Prompt* prompt_;
  std::string root_;
  std::string base_;  // root_ without trailing separators, asked at every open
  SharedOptions options_;
  std::shared_ptr<Memory> memory_;
};

}  // namespace yoriai
