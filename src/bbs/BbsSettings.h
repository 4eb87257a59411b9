#pragma once
// The bulletin boards' keys in the per-user settings file.
#include "settings/SettingsKeys.h"

namespace yoriai {
namespace setting {

using enum SettingsFile;

// Seconds between two looks for unread posts; 0: never.
inline constexpr IntSetting kBbsCheckSec{kSectionEnvironment, "BbsCheckSec", kPerUser, 360};
// 1: the first look is at the start; 0: after a full interval.
inline constexpr IntSetting kBbsCheck{kSectionEnvironment, "BbsCheck", kPerUser, 1};

inline constexpr const IntSetting* kBbsInts[] = {&kBbsCheckSec, &kBbsCheck};

}  // namespace setting

inline constexpr SettingsTable kBbsSettings{.ints = setting::kBbsInts};

}  // namespace yoriai
