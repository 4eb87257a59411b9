#include "settings/LocalSettings.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "users/UserRecord.h"

namespace yoriai {
namespace {

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "/";
}

// Moves Title and the tables' movedFromLocal keys from the local to the
// per-user file; false when the per-user file could not take them (the
// local keys then stay).
// The values are taken from the local file under its lock, so a read that
// failed can never be mistaken for keys that are not there.
bool MoveOldUserKeys(const Profile& local, const Profile& user, std::span<const SettingsTable> tables,
                     int autoLogin) {
  std::vector<const IntSetting*> movedInts;
  for (const SettingsTable& table : tables)
    movedInts.insert(movedInts.end(), table.movedFromLocal.begin(), table.movedFromLocal.end());
  bool moved = false;
  Status s = local.Update([&](ProfileText& text) {
    std::vector<std::pair<const char*, std::string>> values;
    if (auto title = text.Find(setting::kTitle.section, setting::kTitle.key)) {
      values.emplace_back(setting::kTitle.key, CutToBuffer(*title, setting::kTitle.bufferBytes));
    }
    for (const IntSetting* i : movedInts) {
      if (auto value = text.Find(i->section, i->key)) {
        values.emplace_back(i->key, std::to_string(ParseProfileInt(*value, i->defaultValue)));
      }
    }
    if (!values.empty()) {
      Status written = user.Update([&](ProfileText& userText) {
        for (const auto& [key, value] : values) (void)userText.Set(kSectionEnvironment, key, value);
        return true;
      });
      if (!written.ok()) return false;
    }
    (void)text.Set(setting::kAutoLogin.section, setting::kAutoLogin.key, std::to_string(autoLogin));
    text.Erase(setting::kTitle.section, setting::kTitle.key);
    text.Erase(setting::kOldName.section, setting::kOldName.key);
    for (const IntSetting* i : movedInts) text.Erase(i->section, i->key);
    moved = true;
    return true;
  });
  return s.ok() && moved;
}

// "0.14": ExecCheck moves from the per-user to the local file. A value
// already in the local file (written by the settings dialog right after
// registration) is kept when the per-user file has none.
bool MoveExecCheck(AppState& app, const Profile& local, const Profile& user) {
  auto value = user.Read().Find(setting::kExecCheck.section, setting::kExecCheck.key);
  if (!value) return true;
  const int execCheck = ParseProfileInt(*value, setting::kExecCheck.defaultValue);
  app.settings.Set(setting::kExecCheck, execCheck);
  if (!WriteSetting(local, setting::kExecCheck, execCheck).ok()) return false;
  (void)user.DeleteKey(setting::kExecCheck.section, setting::kExecCheck.key);
  return true;
}

}  // namespace

std::string ConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base = IsAbsolute(xdg) ? std::string(xdg) : HomeDirectory() + "/.config";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/yoriai";
}

std::string LocalSettingsPath(std::string_view name) { return ConfigDirectory() + "/" + std::string(name); }

bool IsBareFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

std::optional<std::string> SettingsFileNameFromCommandLine(std::string_view commandLine) {
  if (commandLine.empty()) return std::string(kDefaultSettingsFileName);
  if (!IsBareFileName(commandLine)) return std::nullopt;
  return std::string(commandLine);
}

Status MakeConfigDirectory(const SharedDir& config) {
  const std::string& root = config.root();
  for (size_t cut = root.find('/', 1);; cut = root.find('/', cut + 1)) {
    int err;
    if (config.env().MakeDir(root.substr(0, cut), err) != 0 && err != EEXIST) {
      return Status::Fail(DosErrorFromErrno(err), root.substr(0, cut), err);
    }
    if (cut == std::string::npos) return Status::Ok();
  }
}

int ReadLockWaitMs(const Profile& local) {
  return std::clamp(ReadSetting(local, setting::kLockWaitMs), 0, setting::kMaxLockWaitMs);
}

Profile LocalProfile(const SharedDir& config, const AppState& app) {
  return Profile(config, config.MakeNetPath(app.settingsFileName));
}

Profile UserProfile(const SharedDir& net, const AppState& app) {
  return Profile(net, net.MakeUserPath(app.userNumberText, app.settingsFileName));
}

void LoadLocalSettings(AppState& app, std::span<const SettingsTable> rooms, const SharedDir& config,
                       SharedDir& net) {
  const Profile local = LocalProfile(config, app);
  const int lockWaitMs = ReadLockWaitMs(local);
  app.settings.Set(setting::kLockWaitMs, lockWaitMs);
  net.SetOptions(SharedOptions{lockWaitMs});

  app.versionText = ReadSetting(local, setting::kVersion);
  if (app.versionText == kFirstRunVersion) {
    app.settings.Set(setting::kAutoLogin, 1);  // first-run registration supplies the rest
    return;
  }
  app.netDir = ReadSetting(local, setting::kNetDir);
  net.SetRoot(app.netDir);
  app.settings.Set(setting::kAutoLogin, ReadSetting(local, setting::kAutoLogin));
  app.settings.Set(setting::kExecCheck, ReadSetting(local, setting::kExecCheck));
  // A number no user can have is no user: it must not name a directory.
  const int number = ReadSetting(local, setting::kNameNumber);
  app.userNumber = number >= 0 && number <= kMaxUserNumber ? number : 0;
  app.userNumberText = UserNumberText(app.userNumber);
  const Profile user = UserProfile(net, app);

  const std::string& v = app.versionText;
  bool upgraded = true;
  if (app.userNumber == 0) {
    // A shared PC has no per-user file to move keys into (000 is no
    // mailbox): they stay in the local file, and the upgrade is done.
  } else if (v == kRegisteredVersion) {
    upgraded = MoveExecCheck(app, local, user);
  } else if (v != kCurrentVersion && v != "0.17" && v != "0.21") {
    upgraded = MoveOldUserKeys(local, user, WithOwnTable(rooms), app.settings.Int(setting::kAutoLogin));
  }
  if (upgraded) (void)WriteSetting(local, setting::kVersion, kCurrentVersion);
}

}  // namespace yoriai
