#pragma once
// The modem's keys in the local settings file (ModemDial.h reads them at
// every call).
#include "settings/SettingsKeys.h"

namespace yoriai {

inline constexpr char kSectionModem[] = "Modem";
inline constexpr int kModemPortCount = 4;

namespace setting {

using enum SettingsFile;

inline constexpr IntSetting kModemUse{kSectionModem, "Use", kLocal, 0};
inline constexpr IntSetting kModemPort{kSectionModem, "Port", kLocal, 0};
inline constexpr IntSetting kModemType{kSectionModem, "Type", kLocal, 0};
inline constexpr IntSetting kModemBps{kSectionModem, "Bps", kLocal, 0};
// The serial device of each of the ports 1 to 4 on this machine.
inline constexpr StringSetting kModemDevice[kModemPortCount]{
    {kSectionModem, "Device1", kLocal, "/dev/ttyS0", 256},
    {kSectionModem, "Device2", kLocal, "/dev/ttyS1", 256},
    {kSectionModem, "Device3", kLocal, "/dev/ttyS2", 256},
    {kSectionModem, "Device4", kLocal, "/dev/ttyS3", 256},
};

}  // namespace setting
}  // namespace yoriai
