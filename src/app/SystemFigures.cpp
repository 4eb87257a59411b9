#include "app/SystemFigures.h"

#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>

namespace yoriai {
namespace {

uint64_t FieldKb(std::string_view text, std::string_view name) {
  size_t at = text.find(name);
  if (at == std::string_view::npos) return 0;
  uint64_t value = 0;
  for (size_t i = at + name.size(); i < text.size() && text[i] != '\n'; ++i) {
    if (text[i] >= '0' && text[i] <= '9') value = value * 10 + uint64_t(text[i] - '0');
  }
  return value;
}

int OpenHandles() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count > 2 ? count - 2 : 0;  // without "." and ".."
}

}  // namespace

void ParseMeminfo(std::string_view text, uint64_t& totalKb, uint64_t& availableKb) {
  totalKb = FieldKb(text, "MemTotal:");
  availableKb = FieldKb(text, "MemAvailable:");
}

SystemFigures ReadSystemFigures() {
  SystemFigures f;
  std::ifstream in("/proc/meminfo");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  uint64_t total = 0;
  ParseMeminfo(text, total, f.availableKb);
  if (total > 0) f.memoryFreePercent = int(f.availableKb * 100 / total);
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur > 0 && limit.rlim_cur != RLIM_INFINITY) {
    f.handlesFreePercent = int((limit.rlim_cur - uint64_t(OpenHandles())) * 100 / limit.rlim_cur);
  }
  return f;
}

}  // namespace yoriai
