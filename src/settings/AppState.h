#pragma once
// The application state: one instance for the process, read by every
// feature. The core takes it by reference so tests can make their own. The
// windows keep their own handles (one per feature window) beside it.
//
// Texts are Shift-JIS bytes as stored in the settings files.
#include <string>

#include "settings/SettingsKeys.h"
#include "users/Password.h"

namespace yoriai {

inline constexpr char kDefaultSettingsFileName[] = "yra.ini";

// One value per setting, starting at the defaults of the key table; the
// loaders, the environment settings and the upgrade fill them in.
struct Settings {
  int autoLogin = setting::kAutoLogin.defaultValue;
  int execCheck = setting::kExecCheck.defaultValue;
  int lockWaitMs = setting::kLockWaitMs.defaultValue;
  std::string title = setting::kTitle.defaultValue;
  int windowPos = setting::kWindowPos.defaultValue;
  int animation = setting::kAnimation.defaultValue;
  int wave = setting::kWave.defaultValue;
  int mailWave = 0;
  std::string mailWaveFile;
  int destWave = 0;
  std::string destWaveFile;
  int mailPopup = setting::kMailPopup.defaultValue;
  int mailSend = setting::kMailSend.defaultValue;
  int loginCheck = setting::kLoginCheck.defaultValue;
  int rclk = setting::kRclk.defaultValue;
  int fortune = setting::kFortune.defaultValue;
  int minimize = setting::kMinimize.defaultValue;
  int confidentialColor = setting::kConfidentialColor.defaultValue;
  int mailCheckSec = setting::kMailCheckSec.defaultValue;
  int msgCheckSec = setting::kMsgCheckSec.defaultValue;
  int chatCheckSec = setting::kChatCheckSec.defaultValue;
  int bbsCheckSec = setting::kBbsCheckSec.defaultValue;
  int bbsCheck = setting::kBbsCheck.defaultValue;
  int bordType = setting::kBordType.defaultValue;
  int reminder = setting::kReminder.defaultValue;  // minutes, one of kReminderChoices
};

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
