#pragma once
// Every key of the two settings files, with its file and default: the one
// table the program, the settings dialogs and yoriai-cli read keys from.
//
// The local settings file (in the config directory, see LocalSettings.h)
// holds what belongs to the machine; the per-user settings file of the same
// name in the user's mailbox directory holds what belongs to the person, so
// it follows the user to another machine. Integers are read with the
// profile integer reader (missing or not a number: the default) and written
// as decimal text. Strings are read into a buffer of `bufferBytes`, so they
// keep at most bufferBytes - 1 bytes.
#include <cstddef>
#include <string>

#include "store/Profile.h"

namespace yoriai {

enum class SettingsFile { kLocal, kPerUser };

struct IntSetting {
  const char* section;
  const char* key;
  SettingsFile file;
  int defaultValue;
};

struct StringSetting {
  const char* section;
  const char* key;
  SettingsFile file;
  const char* defaultValue;
  size_t bufferBytes;
};

inline constexpr char kSectionEnvironment[] = "Environment";
inline constexpr char kSectionWave[] = "Wave";
inline constexpr char kSectionModem[] = "Modem";
inline constexpr char kSectionSchedule[] = "Schedule";

// Values of Version: no key (or "0.00") is a first run; first-run
// registration writes "0.14"; every later start upgrades and writes "0.28".
inline constexpr char kFirstRunVersion[] = "0.00";
inline constexpr char kRegisteredVersion[] = "0.14";
inline constexpr char kCurrentVersion[] = "0.28";

namespace setting {

using enum SettingsFile;

// ---- local file ----
inline constexpr StringSetting kVersion{kSectionEnvironment, "Version", kLocal, kFirstRunVersion, 5};
// The network directory, up to 255 bytes.
inline constexpr StringSetting kNetDir{kSectionEnvironment, "NetDir", kLocal, "", 256};
// 1: start as NameNumber without the login dialog.
inline constexpr IntSetting kAutoLogin{kSectionEnvironment, "AutoLogin", kLocal, 1};
// This machine's user as plain decimal ("5"); 0: none.
inline constexpr IntSetting kNameNumber{kSectionEnvironment, "NameNumber", kLocal, 0};
// 1: a second copy on this machine ends at once.
inline constexpr IntSetting kExecCheck{kSectionEnvironment, "ExecCheck", kLocal, 0};
// Milliseconds a contended lock on a shared file is retried, in all, before
// the operation gives up (SharedOptions::lockWaitMs). Slow shares may need
// more; clamped to 0..kMaxLockWaitMs.
inline constexpr IntSetting kLockWaitMs{kSectionEnvironment, "LockWaitMs", kLocal, 3000};
inline constexpr int kMaxLockWaitMs = 60000;
// The modem, read by the dialler at every call.
inline constexpr IntSetting kModemUse{kSectionModem, "Use", kLocal, 0};
inline constexpr IntSetting kModemPort{kSectionModem, "Port", kLocal, 0};
inline constexpr IntSetting kModemType{kSectionModem, "Type", kLocal, 0};
inline constexpr IntSetting kModemBps{kSectionModem, "Bps", kLocal, 0};
// The serial device of each of the ports 1 to 4 on this machine.
inline constexpr StringSetting kModemDevice[4]{
    {kSectionModem, "Device1", kLocal, "/dev/ttyS0", 256},
    {kSectionModem, "Device2", kLocal, "/dev/ttyS1", 256},
    {kSectionModem, "Device3", kLocal, "/dev/ttyS2", 256},
    {kSectionModem, "Device4", kLocal, "/dev/ttyS3", 256},
};
// Only in local files of old versions; the upgrade deletes it.
inline constexpr StringSetting kOldName{kSectionEnvironment, "Name", kLocal, "", 21};

// ---- per-user file ----
// Shown in the main window's caption after "Yoriai" and a space.
inline constexpr StringSetting kTitle{kSectionEnvironment, "Title", kPerUser, "", 21};
inline constexpr IntSetting kWindowPos{kSectionEnvironment, "WindowPos", kPerUser, 1};
inline constexpr IntSetting kAnimation{kSectionEnvironment, "Animation", kPerUser, 1};
// The old single sound switch: only gives MailWave and DestWave their first value.
inline constexpr IntSetting kWave{kSectionEnvironment, "Wave", kPerUser, 0};
inline constexpr IntSetting kMailPopup{kSectionEnvironment, "MailPopup", kPerUser, 1};
inline constexpr IntSetting kMailSend{kSectionEnvironment, "MailSend", kPerUser, 0};
inline constexpr IntSetting kLoginCheck{kSectionEnvironment, "LoginCheck", kPerUser, 0};
inline constexpr IntSetting kRclk{kSectionEnvironment, "Rclk", kPerUser, 0};
inline constexpr IntSetting kFortune{kSectionEnvironment, "Fortune", kPerUser, 0};
inline constexpr IntSetting kMinimize{kSectionEnvironment, "Minimize", kPerUser, 0};
inline constexpr IntSetting kConfidentialColor{kSectionEnvironment, "ConfidentialColor", kPerUser, 0};
inline constexpr IntSetting kMailCheckSec{kSectionEnvironment, "MailCheckSec", kPerUser, 20};
inline constexpr IntSetting kMsgCheckSec{kSectionEnvironment, "MsgCheckSec", kPerUser, 1};
inline constexpr IntSetting kChatCheckSec{kSectionEnvironment, "ChatCheckSec", kPerUser, 1};
inline constexpr IntSetting kBbsCheckSec{kSectionEnvironment, "BbsCheckSec", kPerUser, 360};
inline constexpr IntSetting kBbsCheck{kSectionEnvironment, "BbsCheck", kPerUser, 1};
inline constexpr IntSetting kBordType{kSectionEnvironment, "BordType", kPerUser, 2};
// The day the fortune was last shown, "%02d%02d%02d" of years since 1900,
// month 1-12 and day: seven characters from 2000 on ("1260101"), so the
// buffer holds more than the six of the last century.
inline constexpr StringSetting kAccessDate{kSectionEnvironment, "AccessDate", kPerUser, "000000", 16};
// 2 means "not set yet": the first read takes Wave's value and writes it.
inline constexpr int kWaveUnset = 2;
inline constexpr IntSetting kMailWave{kSectionWave, "MailWave", kPerUser, kWaveUnset};
inline constexpr StringSetting kMailWaveFile{kSectionWave, "MailWaveFile", kPerUser, "", 260};
inline constexpr IntSetting kDestWave{kSectionWave, "DestWave", kPerUser, kWaveUnset};
inline constexpr StringSetting kDestWaveFile{kSectionWave, "DestWaveFile", kPerUser, "", 260};
// A desktop notice this many minutes before each of the user's schedules;
// 0 (and any value but those of kReminderChoices) is none.
inline constexpr IntSetting kReminder{kSectionSchedule, "Reminder", kPerUser, 0};
inline constexpr int kReminderChoices[] = {0, 5, 10, 15, 30};
// The schedules already told (calendar/ScheduleReminder.h).
inline constexpr StringSetting kReminded{kSectionSchedule, "Reminded", kPerUser, "", 1024};

// Placement of a feature window, in the section named after the window.
inline constexpr IntSetting kPlacementLeft{"", "Left", kPerUser, 0};
inline constexpr IntSetting kPlacementTop{"", "Top", kPerUser, 0};
inline constexpr IntSetting kPlacementRight{"", "Right", kPerUser, 400};
inline constexpr IntSetting kPlacementBottom{"", "Bottom", kPerUser, 400};

}  // namespace setting

// From a text already read, for loaders that read many keys of one file.
inline int ReadSetting(const ProfileText& text, const IntSetting& s) {
  return text.GetInt(s.section, s.key, s.defaultValue);
}
inline std::string ReadSetting(const ProfileText& text, const StringSetting& s) {
  return text.GetString(s.section, s.key, s.defaultValue, s.bufferBytes);
}
inline int ReadSetting(const Profile& file, const IntSetting& s) { return ReadSetting(file.Read(), s); }
inline std::string ReadSetting(const Profile& file, const StringSetting& s) {
  return ReadSetting(file.Read(), s);
}
inline Status WriteSetting(const Profile& file, const IntSetting& s, int value) {
  return file.WriteInt(s.section, s.key, value);
}
inline Status WriteSetting(const Profile& file, const StringSetting& s, std::string_view value) {
  return file.WriteString(s.section, s.key, value);
}

}  // namespace yoriai
