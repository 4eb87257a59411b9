// The idle poll: one tick's checks (new mail, waiting messages) on an
// office where nothing is new, run on the poll's worker thread as the
// main window runs them. Counted per tick: file-system calls and bytes
// read (through a counting Env) and threads created.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "BenchDir.h"
#include "CountingEnv.h"
#include "app/Polling.h"
#include "app/PollingWorker.h"
#include "platform/Prompt.h"

namespace yoriai::bench {
namespace {

int64_t ThreadCount() {
  int64_t n = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

void BM_IdlePollTick(benchmark::State& state) {
  BenchDir tmp;
  std::filesystem::create_directories(tmp.path() + "/005");
  // A mailbox as a user's looks, without the new-mail flag and messages.
  for (const char* name : {"yra.ini", "login.yra", "rcvlst.yra", "sndlst.yra", "memolst.yra", "rcvnum.yra"}) {
    std::FILE* f = std::fopen((tmp.path() + "/005/" + name).c_str(), "w");
    if (!f) std::abort();
    std::fclose(f);
  }
  // Idle: the mailbox has not changed for a minute.
  const std::string mailbox = tmp.path() + "/005";
  std::filesystem::last_write_time(mailbox,
                                   std::filesystem::last_write_time(mailbox) - std::chrono::minutes(1));
  CountingEnv env;
  AppState app;
  app.userNumber = 5;
  app.userNumberText = "005";
  SilentPrompt basePrompt;
  const SharedDir net(env, basePrompt, tmp.path());  // kept, as the poller keeps it
  CheckWorker worker;
  std::mutex mutex;
  std::condition_variable done;
  int pending = 0;
  auto post = [&](auto check) {
    {
      std::lock_guard lock(mutex);
      ++pending;
    }
    if (!worker.Post([&, check] {
          SilentPrompt prompt;
          const SharedDir dir(net, prompt);
          if (check(dir, app).found) state.SkipWithError("found something");
          std::lock_guard lock(mutex);
          --pending;
          done.notify_all();
        })) {
      state.SkipWithError("not posted");
    }
  };
  auto tick = [&] {
    post([&](const SharedDir& dir, const AppState& a) { return CheckNewMail(dir, a, &worker.gate()); });
    post([](const SharedDir& dir, const AppState& a) { return CheckNewMessage(dir, a); });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return pending == 0; });
  };
  tick();  // the worker's thread starts with the first check
  env.calls = 0;
  env.bytesRead = 0;
  const int64_t threadsBefore = ThreadCount();
  for (auto _ : state) tick();
  const double ticks = double(state.iterations());
  state.counters["fs_calls"] = double(env.calls) / ticks;
  state.counters["bytes_read"] = double(env.bytesRead) / ticks;
  state.counters["threads_created"] = double(ThreadCount() - threadsBefore) / ticks;
}
BENCHMARK(BM_IdlePollTick);

}  // namespace
}  // namespace yoriai::bench
