#pragma once
// The files the program itself keeps while it runs: the login marker that
// tells other copies this user is running, the information text shown at
// start, and the board mode written back at the end.
#include <string>

#include "settings/AppState.h"
#include "store/SharedDir.h"

namespace yoriai {

inline constexpr char kInfoTextName[] = "info.txt";

// Replaces the login marker with an empty file whose time stamp is now.
Status CreateLoginMarker(const SharedDir& net, const AppState& app);
Status DeleteLoginMarker(const SharedDir& net, const AppState& app);

// info.txt in the root of the network directory, Shift-JIS; false when
// there is none (not an error). An empty file gives an empty text.
bool ReadInfoText(const SharedDir& net, std::string& text);

// What the program writes to the per-user settings file when it ends.
void SaveSettingsAtEnd(const SharedDir& net, const AppState& app);

}  // namespace yoriai
