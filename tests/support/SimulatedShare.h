#pragma once
// A simulated network drive (yoriai-sharesim) mounted for one test: one
// backing directory, served at one or more mount points, each like one
// machine, removed again when the object goes away.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "WaitUntil.h"

namespace yoriai::test {

class SimulatedShare {
 public:
  // Mounts `machines` mount points of a fresh backing directory, with
  // attributes cached for 1 s unless `options` (more of the simulator's
  // options: --no-locks keeps the locks on each mount point) say else. ok()
  // tells whether the mounts came up (FUSE may be missing).
  SimulatedShare(const std::string& sharesim, int machines, long delayUs,
                 const std::vector<std::string>& options = {})
      : sharesim_(sharesim) {
    MakeDirs(tmp_ / "server");
    for (int m = 0; m < machines; ++m) {
      const std::string point = tmp_ / ("machine" + std::to_string(m));
      MakeDirs(point);
      std::vector<std::string> args = {
          sharesim_, tmp_ / "server", point,           "--delay-us", std::to_string(delayUs), "--cache-s",
          "1",       "--count",       point + ".count"};
      args.insert(args.end(), options.begin(), options.end());
      const pid_t pid = fork();
      if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
      }
      pids_.push_back(pid);
      points_.push_back(point);
    }
    ok_ = !access("/dev/fuse", R_OK | W_OK);
    for (size_t m = 0; m < points_.size(); ++m) ok_ = ok_ && WaitForMount(points_[m], pids_[m]);
  }
  ~SimulatedShare() {
    for (const auto& point : points_) {
      [[maybe_unused]] const int rc = std::system(
          ("fusermount3 -u '" + point + "' 2>/dev/null || umount '" + point + "' 2>/dev/null").c_str());
    }
    for (pid_t pid : pids_) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  SimulatedShare(const SimulatedShare&) = delete;
  SimulatedShare& operator=(const SimulatedShare&) = delete;

  bool ok() const { return ok_; }
  // The server's own directory, for setting up without round trips.
  std::string Server() const { return tmp_ / "server"; }
  // The share as machine `m` sees it.
  const std::string& Machine(int m) const { return points_[size_t(m)]; }
  // Requests machine `m` has sent to the server so far.
  long Requests(int m) const {
    const std::string file = points_[size_t(m)] + ".count";
    std::remove(file.c_str());
    kill(pids_[size_t(m)], SIGUSR1);
    long count = -1;
    WaitUntil([&] {
      std::ifstream in(file);
      std::string line;
      if (!std::getline(in, line) || in.eof()) return false;  // not yet a whole line
      count = std::stol(line);
      return true;
    });
    return count;
  }

 private:
  // Whether `point` is mounted: waited for as long as its server runs (a
  // loaded machine may take a while), given up when it ends (no FUSE).
  static bool WaitForMount(const std::string& point, pid_t server) {
    const auto mounted = [&] {
      return ReadText("/proc/mounts").find(" " + point + " fuse") != std::string::npos;
    };
    WaitUntil([&] { return mounted() || waitpid(server, nullptr, WNOHANG) != 0; }, 120000);
    return mounted();
  }

  std::string sharesim_;
  TempDir tmp_;
  std::vector<std::string> points_;
  std::vector<pid_t> pids_;
  bool ok_ = false;
};

}  // namespace yoriai::test
