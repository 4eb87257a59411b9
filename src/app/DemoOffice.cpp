/*
 * Picks the demo folder from the environment and prepares it in two stages: filling the office,
 * which happens only while its registry file is missing, and then writing the settings that point
 * the program at it.
 */
#include "app/DemoOffice.h"

#include <cstdlib>

#include "admin/OfficeSetup.h"
#include "demo/DemoContent.h"
#include "settings/LocalSettings.h"
#include "settings/SettingsKeys.h"
#include "store/Profile.h"
#include "users/UserRegistry.h"

namespace yoriai {

std::string DemoOfficeDirectory() {
  // A variable set to an empty string counts as unset, and without a usable HOME the path is
  // relative to the current directory.
  if (const char* dir = std::getenv("YORIAI_DEMO_DIR"); dir && *dir) return dir;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/yoriai-demo-office";
}

Status PrepareDemo(const SharedDir& office, const SharedDir& config, int user) {
  // The registry file alone tells whether the office exists, so an office with one keeps its
  // contents from start to start.
  if (!office.FileExists(office.MakeNetPath(kUserRegistryName))) {
    if (Status s = InitNetworkDirectory(office); !s.ok()) return s;
    if (Status s = AddDemoOffice(office); !s.ok()) return s;
    if (Status s = AddDemoContent(office); !s.ok()) return s;
  }
  if (Status s = MakeConfigDirectory(config); !s.ok()) return s;
  Profile local(config, config.MakeNetPath(kDemoSettingsName));
  return local.Update([&](ProfileText& text) {
    const std::string before = text.Serialize();
    text.Set(setting::kVersion.section, setting::kVersion.key, kCurrentVersion);
    text.Set(setting::kNetDir.section, setting::kNetDir.key, office.root());
    text.Set(setting::kNameNumber.section, setting::kNameNumber.key, std::to_string(user));
    text.Set(setting::kAutoLogin.section, setting::kAutoLogin.key, "1");
    return text.Serialize() != before;  // a start as the same user writes nothing
  });
}

}  // namespace yoriai
