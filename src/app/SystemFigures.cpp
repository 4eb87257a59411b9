/*
 * Picks figures out of /proc text by label and turns them into the available kilobytes and free
 * percentages of SystemFigures. When the memory text cannot be read, both memory figures stay at 0
 * and no error is reported.
 */
#include "app/SystemFigures.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <array>
#include <string>
#include <vector>

namespace yoriai {
namespace {

// Collects the digits from the label to the end of its line, passing over blanks and the unit:
// "MemTotal:  16000 kB" gives 16000.
uint64_t FieldKb(std::string_view text, std::string_view name) {
  size_t at = text.find(name);
  if (at == std::string_view::npos) return 0;
  uint64_t value = 0;
  for (size_t i = at + name.size(); i < text.size() && text[i] != '\n'; ++i) {
    if (text[i] >= '0' && text[i] <= '9') value = value * 10 + uint64_t(text[i] - '0');
  }
  return value;
}

// The files under /proc tell no size: read until the end. Empty when the
// file cannot be read.
std::string ReadToEnd(Env& env, const std::string& path) {
  int err;
  const int fd = env.Open(path, O_RDONLY, 0, err);
  if (fd < 0) return {};
  std::string text;
  std::array<uint8_t, 4096> buf;
  // The length read so far is the next offset; 0 or an error ends the loop and keeps what was
  // read.
  for (ssize_t n; (n = env.PRead(fd, buf, int64_t(text.size()), err)) > 0;)
    text.append(buf.begin(), buf.begin() + n);
  (void)env.Close(fd, err);
  return text;
}

int OpenHandles(Env& env) {
  std::vector<std::string> fds;
  int err;
  return env.ListDir("/proc/self/fd", fds, err) == 0 ? int(fds.size()) : 0;
}

}  // namespace

void ParseMeminfo(std::string_view text, uint64_t& totalKb, uint64_t& availableKb) {
  totalKb = FieldKb(text, "MemTotal:");
  availableKb = FieldKb(text, "MemAvailable:");
}

SystemFigures ReadSystemFigures(Env& env) {
  SystemFigures f;
  uint64_t total = 0;
  ParseMeminfo(ReadToEnd(env, "/proc/meminfo"), total, f.availableKb);
  // With 8000 of 16000 KB available this gives 50; the test avoids dividing by zero.
  if (total > 0) f.memoryFreePercent = int(f.availableKb * 100 / total);
  rlimit limit{};
  // A limit of zero or infinity has no share to compute.
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur > 0 && limit.rlim_cur != RLIM_INFINITY) {
    f.handlesFreePercent = int((limit.rlim_cur - uint64_t(OpenHandles(env))) * 100 / limit.rlim_cur);
  }
  return f;
}

}  // namespace yoriai
