#pragma once
// An Env that forwards to the real one and injects failures where a test
// asks: opens or locks of matching paths, a disk that fills up after N
// bytes, failing reads, renames or closes, or a fault plan that fails the
// k-th call that changes the disk. Its clock is set by the test and its
// sleeps only add to `sleptUs` (and `sleptMs`), so back-off runs instantly.
#include <ctime>
#include <functional>
#include <map>
#include <string>

#include "platform/Env.h"

namespace yoriai::test {

// How a fault plan fails the calls that change the disk (writes,
// truncations, syncs, renames, removals, directory creations), counted
// from 1 from the moment the plan is set.
enum class FaultMode {
  kNone,      // nothing fails; the calls are only counted
  kFullDisk,  // the k-th write takes half its bytes, any other k-th call fails;
              // from then on writes take only what lies within the file's
              // length, and directory creations fail, with ENOSPC
  kIoError,   // the k-th call alone fails with EIO
  kStop,      // the k-th call and everything after it fail, creating opens and
              // time stamps too: the disk as a crash at k leaves it
};

struct FaultPlan {
  FaultMode mode = FaultMode::kNone;
  int at = 0;
};

const char* FaultModeName(FaultMode mode);

class FaultEnv final : public Env {
 public:
  // Returns an errno to fail the call with, or 0 to let it through.
  using PathHook = std::function<int(const std::string& path)>;

  PathHook openFault;  // by the whole path, also for OpenBeneath
  PathHook statFault;
  PathHook fstatFault;   // by the path the descriptor was opened with
  PathHook readFault;    // by the path the descriptor was opened with
  PathHook lockFault;    // by the path the descriptor was opened with
  PathHook renameFault;  // by the target path
  PathHook unlinkFault;
  PathHook closeFault;
  PathHook syncFault;
  PathHook spaceFault;
  PathHook accessFault;
  // Fails CopyRange by the path its target was opened with (EXDEV, ENOSYS
  // and the like: a kernel that does not copy those files).
  PathHook copyFault;
  // The most bytes one CopyRange call copies; 0: it copies none and
  // answers 0, as some file systems do; <0: what the kernel copies.
  int64_t copyPieceBytes = -1;
  // Free bytes that SpaceOf reports; <0: the real figure.
  int64_t freeBytes = -1;
  // Bytes that PWrite still accepts before failing with ENOSPC; <0: unlimited.
  int64_t writeBudget = -1;
  time_t now = 1767225600;  // 2026-01-01 00:00:00 UTC
  int64_t sleptMs = 0;      // whole milliseconds of sleptUs
  int64_t sleptUs = 0;
  int lockAttempts = 0;
  // OpenBeneath by Env's path-based default, as a wrapper that does not
  // forward it has it.
  bool pathOnlyBeneath = false;
  // The fault plan, and the calls it counted since it was set.
  FaultPlan plan;
  int mutations = 0;
  // Syncs are counted but not made, for tests that run thousands of
  // operations on a disk they throw away.
  bool skipSync = false;

  void SetPlan(FaultPlan p) {
    plan = p;
    mutations = 0;
  }

  int Open(const std::string& path, int flags, mode_t mode, int& err) override;
  int OpenBeneath(const std::string& root, const std::string& rel, int flags, mode_t mode, int& err) override;
  int Close(int fd, int& err) override;
  ssize_t PRead(int fd, std::span<uint8_t> buf, int64_t offset, int& err) override;
  ssize_t PWrite(int fd, std::span<const uint8_t> buf, int64_t offset, int& err) override;
  int Truncate(int fd, int64_t length, int& err) override;
  int Sync(int fd, int& err) override;
  int FStat(int fd, FileIdentity& out, int& err) override;
  int Stat(const std::string& path, FileIdentity& out, int& err) override;
  int TryLock(int fd, int64_t offset, bool exclusive, int& err) override;
  int Unlink(const std::string& path, int& err) override;
  int Rename(const std::string& from, const std::string& to, int& err) override;
  int Link(const std::string& from, const std::string& to, int& err) override;  // as Rename
  int MakeDir(const std::string& path, int& err) override;
  int RemoveDir(const std::string& path, int& err) override;
  int ListDir(const std::string& path, std::vector<std::string>& names, int& err) override;
  int SpaceOf(const std::string& path, SpaceInfo& out, int& err) override;
  int SetModTime(int fd, time_t mtime, int& err) override;
  // Refused by copyFault first; then failed as PRead by readFault, and
  // counted and failed by the plan as a write of its bytes is.
  ssize_t CopyRange(int in, int64_t inOffset, int out, int64_t outOffset, size_t length, int& err) override;
  int Access(const std::string& path, int mode, int& err) override;
  time_t Now() override { return now; }
  void SleepMs(int ms) override { SleepUs(ms * 1000); }
  void SleepUs(int us) override {
    sleptUs += us;
    sleptMs = sleptUs / 1000;
  }
  uint32_t Random(uint32_t bound) override;

 private:
  static int Check(const PathHook& hook, const std::string& path, int& err);
  // Counts a call that changes the disk; the errno the plan fails it
  // with, or 0. `grows`: it needs free space (a write, a new directory).
  int Mutate(bool grows);
  // How many of `length` bytes a write to `fd` at `offset` may take under
  // the plan and the write budget; -1 with `err` when none.
  int64_t Admit(int fd, int64_t offset, size_t length, int& err);
  bool Stopped() const { return plan.mode == FaultMode::kStop && mutations >= plan.at; }
  Env& real_ = DefaultEnv();
  std::map<int, std::string> paths_;
  uint32_t seed_ = 12345;
};

}  // namespace yoriai::test
