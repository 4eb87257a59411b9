#pragma once
// The destination board's keys in the per-user settings file.
#include "settings/SettingsKeys.h"

namespace yoriai {
namespace setting {

using enum SettingsFile;

// How the board shows its rows, as last chosen; written at the end of a run.
inline constexpr IntSetting kBordType{kSectionEnvironment, "BordType", kPerUser, 2};
// The sound of a destination entered.
inline constexpr IntSetting kDestWave{kSectionWave, "DestWave", kPerUser, kWaveUnset};
inline constexpr StringSetting kDestWaveFile{kSectionWave, "DestWaveFile", kPerUser, "", 260};

inline constexpr const IntSetting* kBoardInts[] = {&kBordType};
inline constexpr const IntSetting* kBoardWaveSwitches[] = {&kDestWave};
inline constexpr const StringSetting* kBoardStrings[] = {&kDestWaveFile};

}  // namespace setting

inline constexpr SettingsTable kBoardSettings{.ints = setting::kBoardInts,
                                              .strings = setting::kBoardStrings,
                                              .waveSwitches = setting::kBoardWaveSwitches};

}  // namespace yoriai
