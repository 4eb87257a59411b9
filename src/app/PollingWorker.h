#pragma once
// The one thread that runs the poll's checks, so a stalled share holds up
// the checks and never the windows, and a tick starts no thread of its own.
// The window thread posts checks; they run one after another in the order
// posted. Stop, at the end of the program, drops the checks not started
// yet and waits for the one running.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace yoriai {

// Lets a check consume a notice other copies left (delete the new-mail
// flag) only while the program is not ending: Consume runs the taking
// unless Close was called, and Close waits for a Consume in progress, so
// once Close returns nothing is taken that the ending copy would not show.
class NoticeGate {
 public:
  // Whether `take` ran.
  bool Consume(const std::function<void()>& take);
  void Close();

 private:
  std::mutex mutex_;
  bool closed_ = false;
};

class CheckWorker {
 public:
  CheckWorker() = default;
  ~CheckWorker();  // stops
  CheckWorker(const CheckWorker&) = delete;
  CheckWorker& operator=(const CheckWorker&) = delete;

  // Queues a check; false once stopped, or when no thread can be had now
  // (the thread starts with the first check, and a later post tries again).
  bool Post(std::function<void()> check);
  // Closes the gate, drops the queued checks and joins the thread. Safe to
  // call more than once.
  void Stop();
  NoticeGate& gate() { return gate_; }

 private:
  void Run();

  NoticeGate gate_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace yoriai
