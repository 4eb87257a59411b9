#pragma once
// Other copies of the program in tests: a forked child running a body.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace yoriai::test {

// Runs `body` in a child process (another copy); its result is the exit code.
inline pid_t Spawn(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

// Exit code of the child, or -1 when it did not exit normally.
inline int Wait(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace yoriai::test
