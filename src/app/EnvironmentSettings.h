#pragma once
// Everything the environment settings dialog edits, loaded from the
// application state and the settings files, and saved at OK in one go:
// the local keys in one locked update of the local settings file, the
// per-user keys in one locked update of the per-user settings file, the
// application state at once, and the user's display list (the file format
// is UserRecord.h's USERREC; the file is users/UserRegistry.h's
// kUserRegistryName in the mailbox directory) replaced whole.
//
// Texts are Shift-JIS bytes.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "phone/ModemSettings.h"
#include "settings/AppState.h"
#include "store/SharedDir.h"
#include "users/UserRecord.h"

namespace yoriai {

// The Modem section of the local file. 0 is "never written": no choice is
// shown, and the value is written back as it was unless one is made.
struct ModemSettings {
  int use = 0;   // 1 modem present, 2 none
  int port = 0;  // 1 to 4: COM1 to COM4
  int type = 0;  // 1 tone, 2 pulse dialling
  int bps = 0;   // 4 (1200), 5 (2400), 6 (4800), 7 (9600), 8 (19200)
  // The serial device of each port (Device1..Device4), file-system bytes;
  // written only when changed, and an empty one is never written.
  std::array<std::string, kModemPortCount> devices;
};
inline constexpr int kModemUsed = 1;
inline constexpr int kModemNone = 2;
inline constexpr int kModemTypeCount = 2;
inline constexpr int kModemBpsFirst = 4;  // 1200
inline constexpr int kModemBpsLast = 8;   // 19200

// Right-click actions 0 to kRclkCount - 1.
inline constexpr int kRclkCount = 8;
inline constexpr size_t kTitleMaxBytes = 20;

struct EnvironmentSettings {
  std::string title;
  std::string netDir;         // shown only; written back as it is
  std::string autoLoginName;  // the current user's name when NameNumber is set
  // Switches: 0 or 1.
  int autoLogin = 0;
  int windowPos = 0;
  int mailPopup = 0;
  int mailSend = 0;
  int loginCheck = 0;
  int bbsCheck = 0;
  int execCheck = 0;
  int fortune = 0;
  int minimize = 0;
  int confidentialColor = 0;
  int rclk = 0;
  // Polling intervals in seconds, as typed; any text is stored as it is.
  std::string mailCheckSec;
  std::string msgCheckSec;
  std::string chatCheckSec;
  std::string bbsCheckSec;
  int reminder = 0;  // minutes before a schedule, one of setting::kReminderChoices
  int mailWave = 0;
  std::string mailWaveFile;
  int destWave = 0;
  std::string destWaveFile;
  ModemSettings modem;
  // The display-order page: registered users not on the display list (in
  // registry order) and the display list (in its order).
  std::vector<UserRecord> registered;
  std::vector<UserRecord> displayList;
};

// The values the dialog opens with. A registry that cannot be read is
// shown as its full path through net's prompt; the page then works with
// the display list alone. A missing display list is an empty one.
EnvironmentSettings LoadEnvironmentSettings(const AppState& app, const SharedDir& config,
                                            const SharedDir& net);

// Writes everything and updates `app` (the switches other than BbsCheck,
// Title, Rclk, the intervals' decimal values and the sounds). The mailbox
// directory is created when missing, so neither the per-user settings nor
// the display list are lost for want of it. Each file is written whole or
// left as it was. False when the display list could not be written
// ("regist error" through net's prompt; the old list then stays as it was)
// or a settings file could not be (kSettingsFileWriteFailed and its path);
// the others are written regardless.
inline constexpr char kSettingsFileWriteFailed[] = "設定ファイルに書き込めません。\n";
bool SaveEnvironmentSettings(AppState& app, const SharedDir& config, const SharedDir& net,
                             const EnvironmentSettings& values);

}  // namespace yoriai
