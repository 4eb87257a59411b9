#pragma once
// First-run registration: making this machine belong to one registered
// user (taken from the name list, or self-registered) or to nobody in
// particular (a shared PC), and remembering that in the local settings.
//
// Every function here reports through net's prompt (messages in UTF-8);
// names are Shift-JIS.
// The local settings writes create the config directory first, since a
// new machine may not have it yet. A local settings file that cannot be
// written is told (kLocalSettingsWriteFailed, through config's prompt) and
// leaves the values in memory for this run. A registration first makes
// sure that the file can be written, and registers nobody when it cannot,
// so the next start never registers the same person again.
#include <cstddef>
#include <string>
#include <vector>

#include "settings/AppState.h"
#include "store/SharedDir.h"
#include "users/UserRegistry.h"

namespace yoriai {

inline constexpr char kNameListChanged[] = "利用者ファイルが更新されていました。";
inline constexpr char kNameListWriteFailed[] = "利用者ファイルの書き込みに失敗しました。";
// Followed by the file's path.
inline constexpr char kLocalSettingsWriteFailed[] = "設定ファイルに書き込めません。\n";

// The network directory typed at set-up, in `app` and `net` for this run.
void UseNetworkDirectory(AppState& app, SharedDir& net, const std::string& netDir);
// The same, and written as NetDir.
Status SetNetworkDirectory(AppState& app, const SharedDir& config, SharedDir& net, const std::string& netDir);

// Takes entry `selected` of `list` (as LoadNameList read it) as the new
// user's name. Under the name list's lock: when the file is no longer what
// was loaded (its time stamp or its entries differ, so another machine
// registered or the list was edited) says kNameListChanged and fails with
// nothing changed. Otherwise draws a number, creates the mailbox directory
// and appends the user's record (if that fails: kUserNotRegistered, the
// number is given back and the list stays), then writes the list without
// the name beside the old one and puts it in place (if that fails:
// kNameListWriteFailed, and the user stays registered with his name still
// listed). On success `app` runs as the new user and NameNumber and Version
// are written. Fails when nobody was registered: with the status of the
// local settings or the list that could not be used, else with
// kDosGeneralFailure and the name list or the registry.
Status RegisterFromNameList(AppState& app, const SharedDir& config, const SharedDir& net,
                            const NameList& list, size_t selected);

// Self-registration with a display name and a login name (neither checked
// against existing records). An empty name registers nobody and makes this
// a shared PC instead. Fails (kDosGeneralFailure, the registry) when no
// number could be drawn or the record could not be written, and (with
// kUserTextHasControl) when either holds a control character; an entry of
// the name list with one is refused alike. Local settings that cannot be
// written fail with their status.
Status RegisterSelf(AppState& app, const SharedDir& config, const SharedDir& net, const std::string& name,
                    const std::string& login);

// Shared-PC mode: no automatic login, so every start asks for a login.
Status SetSharedPc(AppState& app, const SharedDir& config);

// The user this machine starts as from the next start (NameNumber); this
// run keeps its user.
Status SetAutoLoginUser(const AppState& app, const SharedDir& config, int number);

// The text of a name list holding `entries`, which the reader gives back
// exactly: lines end in CR LF, except that a 20-byte entry (which the
// reader ends by itself) ends in LF alone, which it ignores.
std::string NameListText(const std::vector<std::string>& entries);

}  // namespace yoriai
