#pragma once
// Waiting in tests on a condition, never for a fixed time: a window that
// opens, a file another process writes, a child that reaches a point.
#include <chrono>
#include <functional>
#include <thread>

#ifdef QT_CORE_LIB
#include <QCoreApplication>
#include <QThread>
#endif

namespace yoriai::test {

// Checks `done` until it holds or `ms` milliseconds have passed; whether it
// holds. Between checks the event loop runs (on the application's thread,
// where there is one), so timers and queued calls of the code under test go
// on; another thread only checks.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 20000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
#ifdef QT_CORE_LIB
    if (const QCoreApplication* app = QCoreApplication::instance();
        app && app->thread() == QThread::currentThread())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
#endif
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace yoriai::test
