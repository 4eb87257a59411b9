// The idle program: the main window's poll with the chat window open, on
// an office where nothing is new, each check run on the poll's worker
// thread as the program runs it, a tick a second. With the program's
// intervals (messages and the chat every second, new mail every 20) and
// with every check due at every tick. Counted per tick (a second): file-
// system calls and bytes read (through a counting Env) and threads
// created. The board, the received list and the calendar ask nothing
// while they are open and nothing changes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>

#include "BenchDir.h"
#include "CountingEnv.h"
#include "app/Polling.h"
#include "app/PollingWorker.h"
#include "bbs/BbsSettings.h"
#include "chat/ChatRoom.h"
#include "mail/MailSettings.h"
#include "platform/Prompt.h"

namespace yoriai::bench {
namespace {

int64_t ThreadCount() {
  int64_t n = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

void MakeFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) std::abort();
  std::fclose(f);
}

// The checks of one tick posted to the worker, waited for.
class Ticker {
 public:
  void Post(std::function<void()> check) {
    {
      std::lock_guard lock(mutex_);
      ++pending_;
    }
    if (!worker_.Post([this, check = std::move(check)] {
          check();
          std::lock_guard lock(mutex_);
          --pending_;
          done_.notify_all();
        })) {
      std::abort();
    }
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
  }
  CheckWorker& worker() { return worker_; }

 private:
  CheckWorker worker_;
  std::mutex mutex_;
  std::condition_variable done_;
  int pending_ = 0;
};

void IdleProgram(benchmark::State& state, bool everyCheckEveryTick) {
  BenchDir tmp;
  std::filesystem::create_directories(tmp.path() + "/005");
  // A mailbox as a user's looks, without the new-mail flag and messages.
  for (const char* name : {"yra.ini", "login.yra", "rcvlst.yra", "sndlst.yra", "memolst.yra", "rcvnum.yra"})
    MakeFile(tmp.path() + "/005/" + name);
  CountingEnv env;
  SilentPrompt basePrompt;
  const SharedDir net(env, basePrompt, tmp.path());  // kept, as the poller keeps it
  // The chat room with the user and a colleague in it.
  int64_t shown = 0;
  if (!EnterChat(net, MakeChatMember("hanako", 2), shown).ok() ||
      !EnterChat(net, MakeChatMember("taro", 5), shown).ok())
    std::abort();
  ChatPoll chat(shown);
  (void)chat.Poll(net);  // what was said before
  // Idle: nothing has changed for a minute.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp.path()))
    std::filesystem::last_write_time(
        entry.path(), std::filesystem::last_write_time(entry.path()) - std::chrono::minutes(1));
  AppState app;
  app.userNumber = 5;
  app.userNumberText = "005";
  if (everyCheckEveryTick) app.settings.Set(setting::kMailCheckSec, 1);
  PollCountdowns countdowns(app.settings.Int(setting::kBbsCheck));
  StatWatch mailbox;  // the poller's, used on the worker's thread
  Ticker ticker;
  auto tick = [&] {
    const PollCountdowns::Due due = countdowns.Tick(app.settings);
    if (due.mail || due.message) {
      ticker.Post([&, due] {
        SilentPrompt prompt;
        const MailboxFindings f = CheckMailbox(SharedDir(net, prompt), app, due.mail, due.message,
                                               &ticker.worker().gate(), mailbox);
        if (f.mail.found || f.message.found) state.SkipWithError("found something");
      });
    }
    ticker.Post([&] {
      SilentPrompt prompt;
      if (!chat.Poll(SharedDir(net, prompt)).text.empty()) state.SkipWithError("new chat text");
    });
    ticker.Wait();
  };
  tick();  // the worker's thread starts with the first check, the chat reads everything once
  env.calls = 0;
  env.bytesRead = 0;
  const int64_t threadsBefore = ThreadCount();
  int64_t ticks = 0;
  for (auto _ : state) {
    tick();
    ++ticks;
  }
  state.counters["fs_calls"] = double(env.calls) / double(ticks);
  state.counters["bytes_read"] = double(env.bytesRead) / double(ticks);
  state.counters["threads_created"] = double(ThreadCount() - threadsBefore) / double(ticks);
}

void BM_IdleProgram(benchmark::State& state) { IdleProgram(state, false); }
void BM_IdleProgramEveryCheckDue(benchmark::State& state) { IdleProgram(state, true); }
// Whole rounds of the new-mail interval, so the per-tick figure is the program's per second.
BENCHMARK(BM_IdleProgram)->Iterations(200);
BENCHMARK(BM_IdleProgramEveryCheckDue);

}  // namespace
}  // namespace yoriai::bench
