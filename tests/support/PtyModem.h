#pragma once
// A modem played on a pseudo-terminal: the dialler opens the slave side by
// its path; a thread reads what it sends on the master side and answers
// each command "OK", as a Hayes modem does (the dialler never reads the
// answers).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace yoriai::test {

class PtyModem {
 public:
  PtyModem() {
    EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    device_ = ::ttyname(slave_);
    reader_ = std::thread([this] { Answer(); });
  }
  ~PtyModem() {
    stop_ = true;
    reader_.join();
    ::close(master_);
    ::close(slave_);
  }
  const std::string& device() const { return device_; }
  int slave() const { return slave_; }

  // What the dialler has sent, once it holds `text` (or after twenty seconds).
  std::string ReceivedThrough(const std::string& text) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(20),
                      [&] { return received_.find(text) != std::string::npos; });
    return received_;
  }

 private:
  void Answer() {
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[256];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      received_.append(buf, size_t(n));
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] == '\r') (void)!::write(master_, "\r\nOK\r\n", 6);
      }
      changed_.notify_all();
    }
  }

  int master_ = -1, slave_ = -1;
  std::string device_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string received_;
  std::thread reader_;
};

}  // namespace yoriai::test
