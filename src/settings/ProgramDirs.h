#pragma once
// Where the program's own files are looked for, in this order: the files
// the user wrote (the config directory), then the ones installed with the
// program. Empty entries are skipped.
#include <string>

namespace yoriai {

struct ProgramDirs {
  std::string configDir;
  std::string dataDir;
};

}  // namespace yoriai
