#pragma once
// The frame of the benchmarks over the simulated network drive: an office
// on the drive, the bare calls the floors are made of, and the
// registration of an action beside its floor at 1 ms and 5 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchDir.h"
#include "SimulatedShare.h"
#include "admin/OfficeSetup.h"
#include "store/ListRecord.h"
#include "store/SharedDir.h"
#include "users/UserRegistry.h"

namespace yoriai::bench {

inline std::string g_sharesim;  // the simulator's program, from the command line

// A benchmark's own check: a failure ends the benchmark with an error
// (through Measure), unmounting the drive on the way out.
inline void Require(bool ok, const char* what = "an action did not do its job") {
  if (!ok) throw std::runtime_error(what);
}
constexpr size_t kPiece = 1 << 20;  // the most one read or write request carries

// An office on a simulated drive: `users` registered users, set up in the
// backing directory; the benchmarks work through machine 0.
struct ShareOffice {
  ShareOffice(long delayUs, int users) : share(g_sharesim, 1, delayUs) {
    if (!share.ok()) return;
    Require(InitNetworkDirectory(server).ok());
    for (int u = 1; u <= users; ++u) {
      int number = 0;
      Require(RegisterUser(server, "user" + std::to_string(u), "u" + std::to_string(u), number).ok() &&
              number == u);
    }
  }
  std::string At(const std::string& rel) const { return share.Machine(0) + "/" + rel; }
  // Idle: nothing in the office has changed for a minute.
  void Settle() const {
    const auto minuteAgo = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(share.Server())) {
      if (entry.is_directory()) std::filesystem::last_write_time(entry.path(), minuteAgo);
    }
    std::filesystem::last_write_time(share.Server(), minuteAgo);
  }

  test::SimulatedShare share;
  SilentPrompt prompt;
  SharedDir server{DefaultEnv(), prompt, share.Server()};
  SharedDir net{DefaultEnv(), prompt, share.Machine(0)};
};

inline ListRecord MailRecord(int number) {
  ListRecord rec;
  rec.kind = 2;
  rec.partner = 2;
  rec.name = "user2";
  rec.itemNumber = number;
  rec.date = DateTime{0, 30, 9, 1 + number % 28, number % 12, 126};
  rec.title = "mail no. " + std::to_string(number);
  return rec;
}

inline void FillReceived(const ShareOffice& office, int records) {
  std::vector<uint8_t> bytes;
  bytes.reserve(size_t(records) * kListRecordSize);
  for (int i = 1; i <= records; ++i) {
    auto rec = EncodeListRecord(MailRecord(i));
    bytes.insert(bytes.end(), rec.begin(), rec.end());
  }
  Require(office.server.ReplaceFile(office.server.MakeUserPath("001", "rcvlst.yra"), bytes).ok());
}

// ---- bare calls, as few as the job takes ------------------------------------

inline int BareOpenLocked(const std::string& path, int flags, short lock) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  Require(fd >= 0 && BareLock(fd, lock));
  return fd;
}

inline std::vector<uint8_t> BareReadAll(int fd) {
  std::vector<uint8_t> out;
  for (;;) {
    const size_t at = out.size();
    out.resize(at + kPiece);
    const ssize_t n = ::pread(fd, out.data() + at, kPiece, off_t(at));
    Require(n >= 0);
    out.resize(at + size_t(n));
    if (n == 0) return out;
  }
}

inline void BareWriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    const size_t n = std::min(kPiece, bytes.size() - at);
    Require(fd >= 0 && ::pwrite(fd, bytes.data() + at, n, off_t(at)) == ssize_t(n));
  }
  ::close(fd);
}

inline void BareAppend(const std::string& path, const std::vector<uint8_t>& record) {
  const int fd = BareOpenLocked(path, O_RDWR | O_CREAT, F_WRLCK);
  struct stat st {};
  Require(::fstat(fd, &st) == 0 && ::pwrite(fd, record.data(), record.size(), st.st_size) >= 0);
  ::close(fd);
}

inline uint16_t BareNextSerial(const std::string& path) {
  const int fd = BareOpenLocked(path, O_RDWR | O_CREAT, F_WRLCK);
  uint8_t b[2] = {0, 0};
  Require(::pread(fd, b, 2, 0) >= 0);
  const uint16_t next = uint16_t((b[0] | b[1] << 8) % 9999 + 1);
  const uint8_t out[2] = {uint8_t(next), uint8_t(next >> 8)};
  Require(::pwrite(fd, out, 2, 0) == 2);
  ::close(fd);
  return next;
}

// ---- the benchmark frame ----------------------------------------------------

// Runs `action` per iteration through the drive (after `prepare`, which
// is neither timed nor counted) and reports the requests the server served
// per action.
inline void Measure(
    benchmark::State& state, ShareOffice& office, const std::function<void()>& action,
    const std::function<void()>& prepare = [] {}) {
  if (!office.share.ok()) {
    state.SkipWithError("FUSE is not available here");
    return;
  }
  long requests = 0;
  office.Settle();
  for (auto _ : state) {
    try {
      prepare();
      const long before = office.share.Requests(0);
      const auto start = std::chrono::steady_clock::now();
      action();
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      requests += office.share.Requests(0) - before;
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
  state.counters["requests"] = double(requests) / double(state.iterations());
}

using Action = std::function<void(benchmark::State&, long delayUs)>;

inline void Register(const std::string& name, const Action& ours, const Action& bare) {
  for (long delayUs : {1000L, 5000L}) {
    const std::string at = "@" + std::to_string(delayUs / 1000) + "ms";
    for (const auto& [suffix, fn] : {std::pair{"", ours}, std::pair{"Bare", bare}}) {
      benchmark::RegisterBenchmark((name + at + suffix).c_str(),
                                   [fn, delayUs](benchmark::State& s) { fn(s, delayUs); })
          ->UseManualTime()
          ->Iterations(3)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

void RegisterMessageBenchmarks();

}  // namespace yoriai::bench
