#pragma once
// `yoriai --demo`: the program on a demo office in a local folder, with a
// settings file of its own so the machine's real settings stay untouched.
#include <string>

#include "store/SharedDir.h"

namespace yoriai {

inline constexpr char kDemoSettingsName[] = "yra-demo.ini";

// $YORIAI_DEMO_DIR, or ~/yoriai-demo-office.
std::string DemoOfficeDirectory();

// Creates the demo office when it has no users yet, and writes the demo
// settings file (in `config`'s root) to start as user `user`.
Status PrepareDemo(const SharedDir& office, const SharedDir& config, int user);

}  // namespace yoriai
