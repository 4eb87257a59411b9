// The cost of the shared-file layer: each operation beside the bare system
// calls doing the same work (open, lock the sentinel byte, the identity
// check of fstat and stat, read or write, close), so the ratio shows what
// resolution, the opens beneath the network directory and the status
// plumbing add.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "BenchDir.h"
#include "mail/MailCounters.h"
#include "store/ItemCounter.h"
#include "store/SharedDir.h"

namespace yoriai::bench {
namespace {

// The list is cut back now and then so it stays small and the figures do
// not drift with its size.
void KeepSmall(benchmark::State& state, const std::string& path, int64_t iteration) {
  if (iteration % 4096 != 0) return;
  state.PauseTiming();
  if (::truncate(path.c_str(), 0) != 0) state.SkipWithError("truncate");
  state.ResumeTiming();
}

void BM_AppendRecord(benchmark::State& state) {
  BenchDir tmp;
  SilentPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  const std::string path = dir.MakeUserPath("005", "rcvlst.yra");
  const std::vector<uint8_t> record(256, 1);
  int64_t i = 0;
  for (auto _ : state) {
    if (!dir.AppendRecord(path, record).ok()) state.SkipWithError("append failed");
    KeepSmall(state, path, ++i);
  }
}
BENCHMARK(BM_AppendRecord);

void BM_AppendRecordBare(benchmark::State& state) {
  BenchDir tmp;
  const std::string path = tmp.path() + "/rcvlst.yra";
  const std::vector<uint8_t> record(256, 1);
  int64_t i = 0;
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct stat st {
    }, byName{};
    if (fd < 0 || !BareLock(fd) || ::fstat(fd, &st) != 0 || ::stat(path.c_str(), &byName) != 0 ||
        ::pwrite(fd, record.data(), record.size(), st.st_size) != ssize_t(record.size())) {
      state.SkipWithError("bare append failed");
    }
    ::close(fd);
    KeepSmall(state, path, ++i);
  }
}
BENCHMARK(BM_AppendRecordBare);

void BM_NextSerial(benchmark::State& state) {
  BenchDir tmp;
  SilentPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  for (auto _ : state) {
    if (NextSerial(dir, "005", kReceivedCounter) == 0) state.SkipWithError("no number");
  }
}
BENCHMARK(BM_NextSerial);

void BM_NextSerialBare(benchmark::State& state) {
  BenchDir tmp;
  const std::string path = tmp.path() + "/rcvnum.yra";
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    uint8_t b[2] = {0, 0};
    struct stat byFd {
    }, byName{};
    if (fd < 0 || !BareLock(fd) || ::fstat(fd, &byFd) != 0 || ::stat(path.c_str(), &byName) != 0 ||
        ::pread(fd, b, 2, 0) < 0) {
      state.SkipWithError("bare read failed");
    }
    int n = (b[0] | b[1] << 8) % kMaxSerial + 1;
    b[0] = uint8_t(n & 0xFF);
    b[1] = uint8_t(n >> 8);
    if (::pwrite(fd, b, 2, 0) != 2) state.SkipWithError("bare write failed");
    ::close(fd);
  }
}
BENCHMARK(BM_NextSerialBare);

void BM_OpenClose(benchmark::State& state) {
  BenchDir tmp;
  SilentPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  const std::string path = dir.MakeUserPath("005", "mail.yra");
  (void)dir.AppendRecord(path, std::vector<uint8_t>(2, 0));
  for (auto _ : state) {
    SharedFile f = dir.OpenShared(path, kOpenReadWrite);
    if (!f.ok() || !dir.CloseShared(f).ok()) state.SkipWithError("open failed");
  }
}
BENCHMARK(BM_OpenClose);

void BM_OpenCloseBare(benchmark::State& state) {
  BenchDir tmp;
  const std::string path = tmp.path() + "/mail.yra";
  ::close(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct stat byFd {
    }, byName{};
    if (fd < 0 || !BareLock(fd) || ::fstat(fd, &byFd) != 0 || ::stat(path.c_str(), &byName) != 0) {
      state.SkipWithError("bare open failed");
    }
    if (::close(fd) != 0) state.SkipWithError("bare close failed");
  }
}
BENCHMARK(BM_OpenCloseBare);

}  // namespace
}  // namespace yoriai::bench
