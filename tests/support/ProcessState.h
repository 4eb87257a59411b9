#pragma once
// Where a child process is, read from /proc: a test that checks what a
// process has not done (ended, hung up, logged in) first waits until it
// has reached the point where it waits.
#include <sys/syscall.h>
#include <sys/types.h>

#include <fstream>
#include <string>

namespace yoriai::test {

// The system call the main thread of `pid` is blocked in, with its first
// argument; false while it runs, once it has ended, or when the kernel
// does not say.
inline bool BlockedCall(pid_t pid, long& number, unsigned long& firstArg) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string call, arg;
  if (!(in >> call >> arg) || call == "running") return false;
  try {
    number = std::stol(call);
    firstArg = std::stoul(arg, nullptr, 16);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// Whether the process waits with nothing to do, in its event loop (or a
// dialog's): its main thread is blocked in poll.
inline bool WaitsInEventLoop(pid_t pid) {
  long number = -1;
  unsigned long arg = 0;
  if (!BlockedCall(pid, number, arg)) return false;
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

// Whether the main thread of `pid` waits on a futex: for a lock, a
// condition or another thread's end.
inline bool WaitsOnFutex(pid_t pid) {
  long number = -1;
  unsigned long arg = 0;
  return BlockedCall(pid, number, arg) && number == SYS_futex;
}

// Whether the process waits for a line on its standard input.
inline bool WaitsOnStandardInput(pid_t pid) {
  long number = -1;
  unsigned long fd = 1;
  return BlockedCall(pid, number, fd) && number == SYS_read && fd == 0;
}

}  // namespace yoriai::test
