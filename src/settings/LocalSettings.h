#pragma once
// The local settings file and where the settings files live.
//
// The local settings file is `<ConfigDirectory()>/<name>`; the per-user
// settings file of the same name is `<NetDir>/<user number text>/<name>`.
// The name is a bare file name (the program's command line), so it can
// never lead out of either directory.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/AppState.h"
#include "store/Profile.h"
#include "store/SharedDir.h"

namespace yoriai {

// $XDG_CONFIG_HOME/yoriai, or ~/.config/yoriai when the variable is unset,
// empty or not absolute.
std::string ConfigDirectory();
std::string LocalSettingsPath(std::string_view name);
// Not empty, not "." or "..", and no '/' or '\'.
bool IsBareFileName(std::string_view name);
// The settings file name the command line names: empty gives yra.ini; a
// name that is not bare gives nullopt (the program refuses to start).
std::optional<std::string> SettingsFileNameFromCommandLine(std::string_view commandLine);

// LockWaitMs of the local settings file, clamped to 0..kMaxLockWaitMs:
// the lock wait of every shared-file operation, in the program and in
// yoriai-cli alike.
int ReadLockWaitMs(const Profile& local);

// Creates the config directory (`config`'s root) with its missing parents;
// a new machine may not have it yet. Writers of the first local settings
// (first-run registration) call it first.
Status MakeConfigDirectory(const SharedDir& config);

// The two files of the state's settings file name. `config` is rooted at
// the config directory, `net` at the network directory.
Profile LocalProfile(const SharedDir& config, const AppState& app);
Profile UserProfile(const SharedDir& net, const AppState& app);

// Loads the local settings into `app`, points `net` at the network
// directory with the lock wait of the settings, and upgrades the files of
// older versions:
//   "0.00" (or no Version): first run; AutoLogin is 1 and nothing is read
//     further or written.
//   "0.28", "0.17", "0.21": nothing to upgrade.
//   "0.14": ExecCheck moves from the per-user file to the local file.
//   anything else: Title and the movedFromLocal keys of the foundation's
//     table and of `rooms` (SettingsKeys.h) move from the local to the
//     per-user file, Name is deleted from the local file and AutoLogin
//     written back.
// Then Version becomes "0.28". A move copies only keys that are present
// and deletes them from their old file only after the copy was written; a
// move that could not be written leaves Version as it was, so the next
// start tries again. Failed writes are otherwise silent.
void LoadLocalSettings(AppState& app, std::span<const SettingsTable> rooms, const SharedDir& config,
                       SharedDir& net);

}  // namespace yoriai
