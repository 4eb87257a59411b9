// 32 copies (processes) appending to one list at once, beside 32 processes
// doing the bare open, waiting lock, fstat, pwrite and close. Counted:
// appends per second, the worst single append, the share of appends that
// gave up waiting for the lock; the list is checked to hold every record
// that was reported written.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "BenchDir.h"
#include "store/ListRecord.h"
#include "store/SharedDir.h"

namespace yoriai::bench {
namespace {

constexpr int kCopies = 32;
constexpr int kAppendsEach = 200;

// Goes through the pipe as raw bytes, so it must stay trivially copyable. Its 24 bytes are also
// few enough for a pipe write to be atomic, so reports of different copies never mix.
struct CopyFigures {
  int64_t worstNs = 0;
  int64_t written = 0;
  int64_t gaveUp = 0;
};

// Runs `append` kAppendsEach times in each of kCopies processes at once;
// false when a process could not report.
bool RunCopies(const std::function<bool()>& append, CopyFigures& total) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  std::vector<pid_t> pids;
  for (int c = 0; c < kCopies; ++c) {
    const pid_t pid = ::fork();
    // The child leaves through _exit, so no destructor or exit handler of the state it inherited
    // from the parent runs in it.
    if (pid == 0) {
      ::close(fds[0]);
      CopyFigures mine;
      for (int i = 0; i < kAppendsEach; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = append();
        const int64_t ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                .count();
        mine.worstNs = std::max(mine.worstNs, ns);
        // Every false return lands in gaveUp, whatever its cause, and its duration still counts
        // towards worstNs.
        ++(ok ? mine.written : mine.gaveUp);
      }
      ::_exit(::write(fds[1], &mine, sizeof mine) == ssize_t(sizeof mine) ? 0 : 1);
    }
    pids.push_back(pid);
  }
  ::close(fds[1]);
  bool ok = true;
  for (int c = 0; c < kCopies; ++c) {
    CopyFigures one;
    // With the parent's write end closed, a copy that died without reporting shows as end of file
    // once the others have exited, instead of blocking here.
    if (::read(fds[0], &one, sizeof one) != ssize_t(sizeof one)) ok = false;
    total.worstNs = std::max(total.worstNs, one.worstNs);
    total.written += one.written;
    total.gaveUp += one.gaveUp;
  }
  ::close(fds[0]);
  for (pid_t pid : pids) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
  }
  return ok;
}

void Contend(benchmark::State& state, const std::string& path, const std::function<bool()>& append) {
  CopyFigures total;
  int64_t runs = 0;
  for (auto _ : state) {
    // Emptying the list is left out of the time. Each round must start at size 0, since the check
    // below compares the whole file size with this round's records alone.
    state.PauseTiming();
    ::truncate(path.c_str(), 0);
    state.ResumeTiming();
    CopyFigures run;
    if (!RunCopies(append, run)) state.SkipWithError("a copy did not report");
    state.PauseTiming();
    struct stat st {};
    // Two copies writing at the same offset would leave the file shorter than the successes they
    // reported.
    if (::stat(path.c_str(), &st) != 0 || st.st_size != run.written * int64_t(kListRecordSize)) {
      state.SkipWithError("the list does not hold every record written");
    }
    state.ResumeTiming();
    total.worstNs = std::max(total.worstNs, run.worstNs);
    total.written += run.written;
    total.gaveUp += run.gaveUp;
    ++runs;
  }
  // Attempts, not successes: 5 rounds give 5 * 32 * 200 = 32000, and 320 failures among them a
  // share of 0.01.
  const double appends = double(runs) * kCopies * kAppendsEach;
  state.counters["appends_per_s"] = benchmark::Counter(appends, benchmark::Counter::kIsRate);
  state.counters["worst_ms"] = double(total.worstNs) / 1e6;
  state.counters["gave_up_share"] = appends > 0 ? double(total.gaveUp) / appends : 0;
}

void BM_ContendedAppend(benchmark::State& state) {
  BenchDir tmp;
  SilentPrompt prompt;
  const SharedDir dir(DefaultEnv(), prompt, tmp.path());
  const std::string path = dir.MakeUserPath("005", "rcvlst.yra");
  (void)dir.AppendRecord(path, std::vector<uint8_t>(kListRecordSize, 1));
  const std::vector<uint8_t> record(kListRecordSize, 2);
  Contend(state, path, [&] { return dir.AppendRecord(path, record).ok(); });
}
// Real time is needed because the appends run in child processes, whose CPU time the parent's
// clock does not include.
BENCHMARK(BM_ContendedAppend)->Iterations(5)->UseRealTime();

void BM_ContendedAppendBare(benchmark::State& state) {
  BenchDir tmp;
  const std::string path = tmp.path() + "/rcvlst.yra";
  const std::vector<uint8_t> record(kListRecordSize, 2);
  Contend(state, path, [&] {
    // Opened anew for each append: the lock belongs to the open file description, so a descriptor
    // inherited through fork would not shut the other copies out.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Zeroed because open file description locks require l_pid to be 0.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockOffset;
    fl.l_len = 1;
    struct stat st {};
    // The size is read only once the lock is held, so st_size is still the end of the list when
    // pwrite uses it. The wait has no time limit, so only a failing call yields false.
    const bool ok = fd >= 0 && ::fcntl(fd, F_OFD_SETLKW, &fl) == 0 && ::fstat(fd, &st) == 0 &&
                    ::pwrite(fd, record.data(), record.size(), st.st_size) == ssize_t(record.size());
    ::close(fd);
    return ok;
  });
}
BENCHMARK(BM_ContendedAppendBare)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace yoriai::bench
