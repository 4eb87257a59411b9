/*
 * Turns the modem settings and a typed number into one outgoing call. ReadModemSettings produces
 * the DialSettings that DialNumber works from. DialNumber checks the number and the modem before
 * it touches the port, then opens, configures and writes in that order, and a failing step ends
 * the call through PortError.
 */
#include "phone/ModemDial.h"

#include <cctype>
#include <cstdio>

#include "phone/ModemSettings.h"

namespace yoriai {
namespace {

int SpeedOfBps(int bps) {
  switch (bps) {
    case 5:
      return 2400;
    case 6:
      return 4800;
    case 7:
      return 9600;
    case 8:
      return 19200;
    default:
      return 1200;
  }
}

bool IsDialByte(char c) { return (c >= '0' && c <= '9') || c == ',' || c == '-'; }

// The failing step's message, with the port closed again.
DialResult PortError(Prompt& prompt, SerialPort& port, const char* message) {
  // Closed before the message, so the line is not held while the box waits for the user. This also
  // runs after a failed Open, so Close must accept a port that is not open.
  port.Close();
  prompt.ShowMessage(message);
  return DialResult::kPortError;
}

}  // namespace

DialSettings ReadModemSettings(const ProfileText& local) {
  DialSettings modem;
  int port = ReadSetting(local, setting::kModemPort);
  // The range matters beyond the COM number: port - 1 indexes the four entries of kModemDevice
  // below. A stored 7 becomes 1 and so reads Device1.
  modem.port = port >= 2 && port <= 4 ? port : 1;
  modem.bitsPerSecond = SpeedOfBps(ReadSetting(local, setting::kModemBps));
  modem.tone = ReadSetting(local, setting::kModemType) == 1;
  modem.device = ReadSetting(local, setting::kModemDevice[modem.port - 1]);
  modem.present = ReadSetting(local, setting::kModemUse) != 2;
  return modem;
}

std::string PortSettingsText(const DialSettings& modem) {
  return "COM" + std::to_string(modem.port) + ":" + std::to_string(modem.bitsPerSecond) + ",n,8,1";
}

std::optional<LineSettings> ParsePortSettings(std::string_view text) {
  std::string s(text);
  int port = 0, consumed = 0;
  char parity = 0;
  LineSettings line;
  // %n does not count towards sscanf's result, hence 5 for six outputs. Comparing consumed with
  // the length rejects trailing text: "COM3:9600,n,8,1x" fills all five fields but consumes 15 of
  // 16 bytes.
  if (std::sscanf(s.c_str(), "COM%d:%d,%c,%d,%d%n", &port, &line.bitsPerSecond, &parity, &line.dataBits,
                  &line.stopBits, &consumed) != 5 ||
      size_t(consumed) != s.size() || port < 1 || port > 9) {
    return std::nullopt;
  }
  line.parity = char(std::tolower(static_cast<unsigned char>(parity)));
  return line;
}

std::string DialCommand(const DialSettings& modem, std::string_view number) {
  return std::string("ATD") + (modem.tone ? 'T' : 'P') + std::string(number) + "\r\n";
}

std::optional<std::string> PhoneNumberRefusal(std::string_view number) {
  if (number.empty()) return "電話番号がありません";
  for (char c : number) {
    if (!IsDialByte(c)) return "電話番号として認識できない文字があります";
  }
  // At the limit the command is 4 + 121 + 2 = 127 bytes, and the NUL makes 128.
  if (number.size() > kMaxDialNumberBytes) {
    return "電話番号が長すぎます（" + std::to_string(kMaxDialNumberBytes) + "文字まで）";
  }
  return std::nullopt;
}

DialResult DialNumber(Prompt& prompt, const DialSettings& modem, std::string_view number, SerialPort& port) {
  if (auto refusal = PhoneNumberRefusal(number)) {
    prompt.ShowMessage(*refusal);
    return DialResult::kRefused;
  }
  if (!modem.present) {
    prompt.ShowMessage(kNoModemMessage);
    return DialResult::kRefused;
  }
  if (!port.Open(modem.device)) return PortError(prompt, port, "OpenComm Error");
  // The line format passes through its text form, so 8 data bits, no parity and 1 stop bit are set
  // only in PortSettingsText.
  auto line = ParsePortSettings(PortSettingsText(modem));
  if (!line) return PortError(prompt, port, "BuildCommDCB Error");
  if (!port.Configure(*line)) return PortError(prompt, port, "SetCommState Error");
  if (!port.Write(DialCommand(modem, number))) return PortError(prompt, port, "WriteComm Error");
  prompt.ShowMessage(kPickUpHandsetMessage);
  // The result is kept so that the port is closed before a failure is shown.
  const bool hungUp = port.Write(kHangUpCommand);
  port.Close();
  if (!hungUp) prompt.ShowMessage("WriteComm Error");
  return hungUp ? DialResult::kDialled : DialResult::kPortError;
}

}  // namespace yoriai
