#pragma once
// The files the program itself keeps while it runs: the login marker that
// tells other copies this user is running, the information text shown at
// start, and the board mode written back at the end.
#include <optional>
#include <string>

#include "settings/AppState.h"
#include "store/SharedDir.h"

namespace yoriai {

inline constexpr char kInfoTextName[] = "info.txt";

// Replaces the login marker with an empty file whose time stamp is now.
Status CreateLoginMarker(const SharedDir& net, const AppState& app);
Status DeleteLoginMarker(const SharedDir& net, const AppState& app);

// info.txt in the root of the network directory, Shift-JIS, into `text`;
// nullopt when there is none (not an error). An empty file gives an empty
// text. Fails when it is there but cannot be read.
Status ReadInfoText(const SharedDir& net, std::optional<std::string>& text);

// What the program writes to the per-user settings file when it ends.
Status SaveSettingsAtEnd(const SharedDir& net, const AppState& app);

}  // namespace yoriai
