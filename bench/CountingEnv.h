#pragma once
// An Env that forwards to the real one and counts what the core asks of
// the file system: every call, the directory listings among them, and the
// bytes that reads and listings bring back.
#include <atomic>
#include <cstdint>

#include "platform/Env.h"

namespace yoriai::bench {

class CountingEnv final : public Env {
 public:
  std::atomic<int64_t> calls = 0;
  std::atomic<int64_t> bytesRead = 0;
  std::atomic<int64_t> listings = 0;

  int Open(const std::string& path, int flags, mode_t mode, int& err) override {
    return Count(real_.Open(path, flags, mode, err));
  }
  // Forwarded, so opens below the network directory are made as the
  // program makes them (one openat2 from the kept directory where the
  // kernel has it), not by Env's default walk of a call per step.
  int OpenBeneath(const std::string& root, const std::string& rel, int flags, mode_t mode,
                  int& err) override {
    return Count(real_.OpenBeneath(root, rel, flags, mode, err));
  }
  int OpenBeneathAt(int rootFd, const std::string& rel, int flags, mode_t mode, int& err) override {
    return Count(real_.OpenBeneathAt(rootFd, rel, flags, mode, err));
  }
  int Close(int fd, int& err) override { return Count(real_.Close(fd, err)); }
  ssize_t PRead(int fd, std::span<uint8_t> buf, int64_t offset, int& err) override {
    const ssize_t n = Count(real_.PRead(fd, buf, offset, err));
    if (n > 0) bytesRead += n;
    return n;
  }
  ssize_t PWrite(int fd, std::span<const uint8_t> buf, int64_t offset, int& err) override {
    return Count(real_.PWrite(fd, buf, offset, err));
  }
  int Truncate(int fd, int64_t length, int& err) override { return Count(real_.Truncate(fd, length, err)); }
  int Sync(int fd, int& err) override { return Count(real_.Sync(fd, err)); }
  int FStat(int fd, FileIdentity& out, int& err) override { return Count(real_.FStat(fd, out, err)); }
  int Stat(const std::string& path, FileIdentity& out, int& err) override {
    return Count(real_.Stat(path, out, err));
  }
  int TryLock(int fd, int64_t offset, bool exclusive, int& err) override {
    return Count(real_.TryLock(fd, offset, exclusive, err));
  }
  int Unlink(const std::string& path, int& err) override { return Count(real_.Unlink(path, err)); }
  int Rename(const std::string& from, const std::string& to, int& err) override {
    return Count(real_.Rename(from, to, err));
  }
  int Link(const std::string& from, const std::string& to, int& err) override {
    return Count(real_.Link(from, to, err));
  }
  int MakeDir(const std::string& path, int& err) override { return Count(real_.MakeDir(path, err)); }
  int RemoveDir(const std::string& path, int& err) override { return Count(real_.RemoveDir(path, err)); }
  int ListDir(const std::string& path, std::vector<std::string>& names, int& err) override {
    ++listings;
    const int r = Count(real_.ListDir(path, names, err));
    for (const std::string& name : names) bytesRead += int64_t(name.size());
    return r;
  }
  int SpaceOf(const std::string& path, SpaceInfo& out, int& err) override {
    return Count(real_.SpaceOf(path, out, err));
  }
  int SetModTime(int fd, time_t mtime, int& err) override { return Count(real_.SetModTime(fd, mtime, err)); }
  ssize_t CopyRange(int in, int64_t inOffset, int out, int64_t outOffset, size_t length, int& err) override {
    return Count(real_.CopyRange(in, inOffset, out, outOffset, length, err));
  }
  time_t Now() override { return real_.Now(); }
  void SleepMs(int ms) override { real_.SleepMs(ms); }
  void SleepUs(int us) override { real_.SleepUs(us); }
  uint32_t Random(uint32_t bound) override { return real_.Random(bound); }

 private:
  template <typename T>
  T Count(T result) {
    ++calls;
    return result;
  }
  Env& real_ = DefaultEnv();
};

}  // namespace yoriai::bench
