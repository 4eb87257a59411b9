#pragma once
// The keys of the two settings files: how a key is named (section, key,
// file, default), read and written, and the foundation's own keys. Each
// room names its own keys in its own folder (a ...Settings.h there), in
// the same namespace `setting`, with the table of those it keeps in memory.
//
// The local settings file (in the config directory, see LocalSettings.h)
// holds what belongs to the machine; the per-user settings file of the same
// name in the user's mailbox directory holds what belongs to the person, so
// it follows the user to another machine. Integers are read with the
// profile integer reader (missing or not a number: the default) and written
// as decimal text. Strings are read into a buffer of `bufferBytes`, so they
// keep at most bufferBytes - 1 bytes.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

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

// The per-user keys a part of the program keeps in memory (Settings,
// settings/AppState.h): the loaders read them at start and at every login,
// the foundation's own first, then the rooms' tables the program gives
// them, in that order.
struct SettingsTable {
  std::span<const IntSetting* const> ints = {};
  std::span<const StringSetting* const> strings = {};
  // Sound switches: while not set yet (setting::kWaveUnset) they take the
  // old Wave switch's value, which is then written.
  std::span<const IntSetting* const> waveSwitches = {};
  // Per-user keys that versions before 0.14 kept in the local file; the
  // upgrade moves them (LocalSettings.h).
  std::span<const IntSetting* const> movedFromLocal = {};
};

inline constexpr char kSectionEnvironment[] = "Environment";
// The sounds' section, which SettingSound (UserSettings.h) reads.
inline constexpr char kSectionWave[] = "Wave";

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
// Only in local files of old versions; the upgrade deletes it.
inline constexpr StringSetting kOldName{kSectionEnvironment, "Name", kLocal, "", 21};

// ---- per-user file ----
// Shown in the main window's caption after "Yoriai" and a space.
inline constexpr StringSetting kTitle{kSectionEnvironment, "Title", kPerUser, "", 21};
inline constexpr IntSetting kWindowPos{kSectionEnvironment, "WindowPos", kPerUser, 1};
inline constexpr IntSetting kAnimation{kSectionEnvironment, "Animation", kPerUser, 1};
// The old single sound switch: only gives the rooms' sound switches
// (SettingsTable::waveSwitches) their first value.
inline constexpr IntSetting kWave{kSectionEnvironment, "Wave", kPerUser, 0};
inline constexpr IntSetting kLoginCheck{kSectionEnvironment, "LoginCheck", kPerUser, 0};
inline constexpr IntSetting kRclk{kSectionEnvironment, "Rclk", kPerUser, 0};
inline constexpr IntSetting kFortune{kSectionEnvironment, "Fortune", kPerUser, 0};
inline constexpr IntSetting kMinimize{kSectionEnvironment, "Minimize", kPerUser, 0};
// The day the fortune was last shown, "%02d%02d%02d" of years since 1900,
// month 1-12 and day: seven characters from 2000 on ("1260101"), so the
// buffer holds more than the six of the last century.
inline constexpr StringSetting kAccessDate{kSectionEnvironment, "AccessDate", kPerUser, "000000", 16};
// A sound switch's default, "not set yet": the first read takes Wave's
// value and writes it.
inline constexpr int kWaveUnset = 2;

// Placement of a feature window, in the section named after the window.
inline constexpr IntSetting kPlacementLeft{"", "Left", kPerUser, 0};
inline constexpr IntSetting kPlacementTop{"", "Top", kPerUser, 0};
inline constexpr IntSetting kPlacementRight{"", "Right", kPerUser, 400};
inline constexpr IntSetting kPlacementBottom{"", "Bottom", kPerUser, 400};

// The foundation's own keys kept in memory (the Title string moves in the
// upgrade by itself).
inline constexpr const IntSetting* kOwnInts[] = {&kWindowPos, &kAnimation, &kWave,    &kLoginCheck,
                                                 &kRclk,      &kFortune,   &kMinimize};
inline constexpr const StringSetting* kOwnStrings[] = {&kTitle};
inline constexpr const IntSetting* kOwnMovedInts[] = {&kWindowPos, &kAnimation, &kWave, &kLoginCheck, &kRclk};
inline constexpr SettingsTable kOwnTable{
    .ints = kOwnInts, .strings = kOwnStrings, .movedFromLocal = kOwnMovedInts};

}  // namespace setting

// The foundation's own table, then `rooms`: what the loaders read.
inline std::vector<SettingsTable> WithOwnTable(std::span<const SettingsTable> rooms) {
  std::vector<SettingsTable> tables{setting::kOwnTable};
  tables.insert(tables.end(), rooms.begin(), rooms.end());
  return tables;
}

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
