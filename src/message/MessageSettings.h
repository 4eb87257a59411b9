#pragma once
// The instant messages' key in the per-user settings file.
#include "settings/SettingsKeys.h"

namespace yoriai {
namespace setting {

// Seconds between two looks for waiting messages; 0: never.
inline constexpr IntSetting kMsgCheckSec{kSectionEnvironment, "MsgCheckSec", SettingsFile::kPerUser, 1};

inline constexpr const IntSetting* kMessageInts[] = {&kMsgCheckSec};

}  // namespace setting

inline constexpr SettingsTable kMessageSettings{.ints = setting::kMessageInts};

}  // namespace yoriai
