#pragma once
// Dialling a phone number through a Hayes-compatible modem on a serial
// port, so that the user only has to pick up the handset: the number is
// checked, the port opened at the configured speed, the dial command sent,
// the user asked to pick up, the hang-up command sent (the call stays on the
// handset) and the port closed. Nothing from the modem is read.
//
// The machine's local settings file, section Modem:
//   Port      1 to 4; anything else is 1
//   Bps       4 = 1200, 5 = 2400, 6 = 4800, 7 = 9600, 8 = 19200; anything else 1200
//   Type      1 = tone dialling; anything else pulse
//   Device1..Device4  the serial device of each port (/dev/ttyS0../dev/ttyS3)
//   Use       2 = the machine has no modem: dialling is refused with a word
//             on where to change it; 1 or never written (0) dials
// They are read at every call.
#include <optional>
#include <string>
#include <string_view>

#include "phone/SerialPort.h"
#include "platform/Prompt.h"
#include "store/Profile.h"

namespace yoriai {

// Shown after the dial command was sent; the hang-up follows when the user
// has confirmed it.
inline constexpr char kPickUpHandsetMessage[] = "受話器をとって下さい";
inline constexpr char kNoModemMessage[] =
    "モデムは「なし」に設定されています。\n環境設定のﾓﾃﾞﾑで「あり」にすると電話をかけられます";
// The dial command "ATD" letter number CR LF must fit, with its terminating
// NUL, the modem's 128-byte command buffer.
inline constexpr size_t kMaxDialNumberBytes = 121;

// The modem line as dialling uses it (the Environment dialog keeps the
// section's raw values in its own ModemSettings).
struct DialSettings {
  int port = 1;  // 1 to 4
  int bitsPerSecond = 1200;
  bool tone = false;  // pulse dialling otherwise
  std::string device = "/dev/ttyS0";
  bool present = true;  // false when the settings say the machine has none
};

DialSettings ReadModemSettings(const ProfileText& local);

// "COM3:9600,n,8,1": the port, the speed, no parity, 8 data bits, 1 stop bit.
std::string PortSettingsText(const DialSettings& modem);
// The line format of such a text; nullopt when it is not one.
std::optional<LineSettings> ParsePortSettings(std::string_view text);

// "ATDT" (tone) or "ATDP" (pulse), the number as typed, CR LF.
std::string DialCommand(const DialSettings& modem, std::string_view number);
inline constexpr char kHangUpCommand[] = "ATH\r\n";

// The message that refuses `number` (Shift-JIS bytes as typed): empty, a
// byte other than the digits, the comma (pause) and the hyphen, or longer
// than the dial command holds; nullopt when it can be dialled.
std::optional<std::string> PhoneNumberRefusal(std::string_view number);

enum class DialResult {
  kRefused,    // the number (or a machine without modem) was refused; the port was not touched
  kPortError,  // the port could not be opened, set or written; it is closed again
  kDialled,    // dialled and hung up after the user confirmed
};

// The whole call. Every message goes through `prompt`; the call blocks in
// its ShowMessage of kPickUpHandsetMessage until the user confirms, and
// hangs up after that.
DialResult DialNumber(Prompt& prompt, const DialSettings& modem, std::string_view number, SerialPort& port);

}  // namespace yoriai
