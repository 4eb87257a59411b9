#pragma once
// The chat room's key in the per-user settings file.
#include "settings/SettingsKeys.h"

namespace yoriai {
namespace setting {

// Seconds between two looks at the conversation of an open chat window; 0: never.
inline constexpr IntSetting kChatCheckSec{kSectionEnvironment, "ChatCheckSec", SettingsFile::kPerUser, 1};

inline constexpr const IntSetting* kChatInts[] = {&kChatCheckSec};

}  // namespace setting

inline constexpr SettingsTable kChatSettings{.ints = setting::kChatInts};

}  // namespace yoriai
