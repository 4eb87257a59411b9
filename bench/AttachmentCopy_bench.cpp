// A 1 MB attachment copied into the mailboxes of 1, 10 and 100 recipients
// as a delivery stores it (under a temporary name, dated as its source,
// flushed and renamed), beside a floor in bare calls that copies with
// copy_file_range in the kernel. The program's file-system calls per
// delivery are counted through the counting Env, the floor's by hand.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchDir.h"
#include "CountingEnv.h"
#include "store/SharedDir.h"

namespace yoriai::bench {
namespace {

constexpr size_t kAttachmentBytes = size_t(1) << 20;
constexpr int kMostRecipients = 100;

struct Mailboxes {
  Mailboxes() {
    std::vector<uint8_t> bytes(kAttachmentBytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    source = tmp.path() + "/plan.doc";
    const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::close(fd) != 0) {
      std::abort();
    }
    for (int r = 0; r < kMostRecipients; ++r) {
      char box[8];
      std::snprintf(box, sizeof box, "/%03d", 2 + r);
      ::mkdir((tmp.path() + box).c_str(), 0777);
      targets.push_back(tmp.path() + box + "/att0001.doc");
    }
  }
  void Clear(int recipients) const {
    for (int r = 0; r < recipients; ++r) ::unlink(targets[size_t(r)].c_str());
  }
  BenchDir tmp;
  std::string source;
  std::vector<std::string> targets;
};

const Mailboxes& TheMailboxes() {
  static const Mailboxes boxes;
  return boxes;
}

void BM_CopyAttachment(benchmark::State& state) {
  const Mailboxes& boxes = TheMailboxes();
  const int recipients = int(state.range(0));
  CountingEnv env;
  SilentPrompt prompt;
  const SharedDir dir(env, prompt, boxes.tmp.path());
  int64_t calls = 0, rounds = 0;
  for (auto _ : state) {
    const int64_t before = env.calls;
    for (int r = 0; r < recipients; ++r) {
      // A fresh attachment number's file, as a delivery draws it.
      dir.Claim(boxes.targets[size_t(r)]);
      if (!dir.CopyFileIfRoom(boxes.source, boxes.targets[size_t(r)]).ok()) state.SkipWithError("not copied");
    }
    calls += env.calls - before;
    ++rounds;
    state.PauseTiming();
    boxes.Clear(recipients);
    state.ResumeTiming();
  }
  state.counters["fs_calls"] = double(calls) / double(rounds);
}

// Bare calls: the source opened, locked shared and checked; the room
// asked; the target looked for (missing); a temporary created, locked and
// checked, copied into by the kernel through a second descriptor, dated,
// flushed and renamed; the directory flushed.
int64_t CopyBare(const std::string& source, const std::string& target) {
  int64_t calls = 0;
  auto call = [&](auto result) {
    ++calls;
    return result;
  };
  const std::string dir = target.substr(0, target.rfind('/'));
  const int in = call(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {
  }, byName{};
  struct statvfs room {};
  if (in < 0 || !call(BareLock(in, F_RDLCK)) || call(::fstat(in, &st)) != 0 ||
      call(::stat(source.c_str(), &byName)) != 0 || st.st_ino != byName.st_ino ||
      call(::statvfs(dir.c_str(), &room)) != 0 || call(::open(target.c_str(), O_RDWR | O_CLOEXEC)) >= 0) {
    return -1;
  }
  const int64_t size = st.st_size;
  const std::string temp = dir + "/~yra00000000.tmp";
  const int held = call(::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  struct stat mine {
  }, named{};
  if (held < 0 || !call(BareLock(held)) || call(::fstat(held, &mine)) != 0 ||
      call(::stat(temp.c_str(), &named)) != 0) {
    return -1;
  }
  const int out = call(::open(temp.c_str(), O_RDWR | O_CLOEXEC));
  for (loff_t from = 0, to = 0; from < size;) {
    if (call(::copy_file_range(in, &from, out, &to, size_t(size - from), 0)) <= 0) return -1;
  }
  const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  if (call(::futimens(out, times)) != 0 || call(::fsync(out)) != 0 || call(::close(out)) != 0 ||
      call(::rename(temp.c_str(), target.c_str())) != 0 || call(::close(held)) != 0) {
    return -1;
  }
  const int dfd = call(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  call(::fsync(dfd));
  call(::close(dfd));
  call(::close(in));
  return calls;
}

void BM_CopyAttachmentBare(benchmark::State& state) {
  const Mailboxes& boxes = TheMailboxes();
  const int recipients = int(state.range(0));
  int64_t calls = 0, rounds = 0;
  for (auto _ : state) {
    for (int r = 0; r < recipients; ++r) {
      const int64_t made = CopyBare(boxes.source, boxes.targets[size_t(r)]);
      if (made < 0) state.SkipWithError("bare copy failed");
      calls += made;
    }
    ++rounds;
    state.PauseTiming();
    boxes.Clear(recipients);
    state.ResumeTiming();
  }
  state.counters["fs_calls"] = double(calls) / double(rounds);
}

void Recipients(benchmark::internal::Benchmark* b) {
  b->ArgName("to")->Arg(1)->Arg(10)->Arg(kMostRecipients)->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_CopyAttachment)->Apply(Recipients);
BENCHMARK(BM_CopyAttachmentBare)->Apply(Recipients);

}  // namespace
}  // namespace yoriai::bench
