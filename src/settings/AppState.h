#pragma once
// The application state: one instance for the process, read by every
// feature. The core takes it by reference so tests can make their own. The
// windows keep their own handles (one per feature window) beside it.
//
// Texts are Shift-JIS bytes as stored in the settings files.
#include <string>

#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "users/Password.h"

namespace yoriai {

inline constexpr char kDefaultSettingsFileName[] = "yra.ini";

struct AppState {
  // The bare name of both settings files (command line; default yra.ini).
  std::string settingsFileName = kDefaultSettingsFileName;
  // Version as read at start ("0.00" on a first run); the upgrade leaves it.
  std::string versionText = kFirstRunVersion;
  std::string netDir;
  int userNumber = 0;          // 0: none
  std::string userNumberText;  // "%03d", the mailbox directory's name
  std::string userName;        // display name, at most 20 bytes
  std::string loginName;
  PasswordCheck password;
  Settings settings;
};

}  // namespace yoriai
