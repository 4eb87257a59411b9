/*
 * Runs posted checks one at a time on a thread made by the first Post; one mutex guards the queue
 * and the stop flag.
 */
#include "app/PollingWorker.h"

#include <system_error>

namespace yoriai {

bool NoticeGate::Consume(const std::function<void()>& take) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  // Runs with the mutex held, so `take` must not use this gate itself: std::mutex cannot be locked
  // twice by one thread.
  take();
  return true;
}

void NoticeGate::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
}

CheckWorker::~CheckWorker() { Stop(); }

bool CheckWorker::Post(std::function<void()> check) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        return false;
      }
    }
    queue_.push_back(std::move(check));
  }
  wake_.notify_one();
  return true;
}

void CheckWorker::Stop() {
  gate_.Close();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void CheckWorker::Run() {
  for (;;) {
    std::function<void()> check;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      check = std::move(queue_.front());
      queue_.pop_front();
    }
    // Called after the lock is released, so Post does not wait for a slow check.
    check();
  }
}

}  // namespace yoriai
