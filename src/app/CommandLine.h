#pragma once
// The program's command line:
//
//   yoriai [--setup] [SETTINGS]   SETTINGS: the bare name of the settings file
//   yoriai --demo [--as N]        a demo office in a local folder, as user N
//   yoriai --help | --version
#include <string>
#include <vector>

#include "Version.h"

namespace yoriai {

struct CommandLine {
  enum class Action { kRun, kDemo, kHelp, kVersion, kError };
  Action action = Action::kRun;
  std::string settingsName;  // kRun: the settings file name (yra.ini when none is given)
  bool setup = false;        // kRun: the first-run set-up runs again
  int demoUser = 1;          // kDemo
  std::string error;         // kError: what to tell, in UTF-8
};

// `args` without the program name. The words that are not options form the
// settings file name (joined by spaces, as one command line).
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What --help prints.
const char* UsageText();

}  // namespace yoriai
