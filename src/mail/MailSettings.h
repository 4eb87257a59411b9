#pragma once
// The mail room's keys in the per-user settings file.
#include "settings/SettingsKeys.h"

namespace yoriai {
namespace setting {

using enum SettingsFile;

// 1: a new mail opens the received list; 0: it marks the main caption.
inline constexpr IntSetting kMailPopup{kSectionEnvironment, "MailPopup", kPerUser, 1};
// 1: sending a mail, a phone memo or a message asks first.
inline constexpr IntSetting kMailSend{kSectionEnvironment, "MailSend", kPerUser, 0};
// 1: confidential mail is shown in red in the received list.
inline constexpr IntSetting kConfidentialColor{kSectionEnvironment, "ConfidentialColor", kPerUser, 0};
// Seconds between two looks for new mail; 0: never.
inline constexpr IntSetting kMailCheckSec{kSectionEnvironment, "MailCheckSec", kPerUser, 20};
// The sound of a new mail (its file also sounds for unread posts).
inline constexpr IntSetting kMailWave{kSectionWave, "MailWave", kPerUser, kWaveUnset};
inline constexpr StringSetting kMailWaveFile{kSectionWave, "MailWaveFile", kPerUser, "", 260};
// The format last chosen for a mail log export: 0 Shift-JIS, 1 UTF-8, 2 mbox.
inline constexpr IntSetting kMailLogFormat{"Mail", "LogFormat", kPerUser, 0};

inline constexpr const IntSetting* kMailInts[] = {&kMailPopup, &kMailSend, &kConfidentialColor,
                                                  &kMailCheckSec};
inline constexpr const IntSetting* kMailMovedInts[] = {&kMailPopup, &kMailSend};
inline constexpr const IntSetting* kMailWaveSwitches[] = {&kMailWave};
inline constexpr const StringSetting* kMailStrings[] = {&kMailWaveFile};

}  // namespace setting

inline constexpr SettingsTable kMailSettings{.ints = setting::kMailInts,
                                             .strings = setting::kMailStrings,
                                             .waveSwitches = setting::kMailWaveSwitches,
                                             .movedFromLocal = setting::kMailMovedInts};

}  // namespace yoriai
