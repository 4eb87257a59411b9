#pragma once
// The per-user settings, the user's name and password, and the daily
// fortune, loaded after the user is known (at start, and again after a
// login).
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Prompt.h"
#include "settings/AppState.h"
#include "store/Profile.h"
#include "store/SharedDir.h"

namespace yoriai {

inline constexpr int kFortuneCount = 41;

// Fortune text n (1 to kFortuneCount), UTF-8.
std::string_view FortuneText(int n);
// The fortune a pseudo-random generator seeded with `seed` picks, 1 to 41.
int PickFortune(uint32_t seed);
// `when` in local time as AccessDate stores it: "%02d%02d%02d" of years
// since 1900, month 1-12 and day ("1260315" for 15 March 2026).
std::string AccessDateText(time_t when);

// Reads the per-user keys of the foundation's table and of `rooms`
// (SettingsKeys.h) from app.userNumberText's settings file into
// app.settings (a sound switch still unset takes Wave's value, and that
// value is written), the display name from the user registry and the
// password check value. With Fortune set, shows the day's fortune through
// `owner` unless AccessDate already is the day of `startTime` (the time
// the program started), and records the day; `seed` (the current time)
// seeds the pick. Failed writes are silent: the values in memory hold.
void LoadUserSettings(AppState& app, std::span<const SettingsTable> rooms, const SharedDir& net,
                      Prompt& owner, time_t startTime, uint32_t seed);

// The sound file a setting asks for: nothing when `enablingKey` is not
// empty and its value in section Wave of `userSettings` is 0 (the default);
// otherwise the value of `fileKey` (up to 127 bytes, default empty, which
// plays the system sound).
std::optional<std::string> SettingSound(const Profile& userSettings, std::string_view enablingKey,
                                        std::string_view fileKey);

}  // namespace yoriai
