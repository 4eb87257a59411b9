#pragma once
// A serial port as the dialler uses it: opened for one call, set to a line
// format, written to and closed. Nothing is ever read from it.
#include <string>
#include <string_view>

namespace yoriai {

// The line format of a port settings text such as "COM3:9600,n,8,1".
struct LineSettings {
  int bitsPerSecond = 1200;
  char parity = 'n';  // n(one), e(ven), o(dd)
  int dataBits = 8;   // 5 to 8
  int stopBits = 1;   // 1 or 2
  bool operator==(const LineSettings&) const = default;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Opens `device` for this process alone; false when it is missing, not a
  // serial line, or in use.
  virtual bool Open(const std::string& device) = 0;
  // false when the line cannot take these settings.
  virtual bool Configure(const LineSettings& line) = 0;
  // Sends all of `bytes`; false when they could not be sent.
  virtual bool Write(std::string_view bytes) = 0;
  virtual void Close() = 0;
};

// A terminal device through termios. The open is non-blocking and ignores
// the carrier line, so a modem that is off or missing never hangs the call;
// a write that the line does not take within a few seconds fails.
class TermiosPort final : public SerialPort {
 public:
  TermiosPort() = default;
  TermiosPort(const TermiosPort&) = delete;
  TermiosPort& operator=(const TermiosPort&) = delete;
  ~TermiosPort() override { Close(); }

  bool Open(const std::string& device) override;
  bool Configure(const LineSettings& line) override;
  bool Write(std::string_view bytes) override;
  void Close() override;

 private:
  int fd_ = -1;
};

}  // namespace yoriai
