#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "phone/SerialPort.h"

namespace yoriai {
namespace {

constexpr int kWriteTimeoutMs = 5000;

std::optional<speed_t> TermiosSpeed(int bitsPerSecond) {
  switch (bitsPerSecond) {
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      return std::nullopt;
  }
}

std::optional<tcflag_t> CharacterSize(int dataBits) {
  switch (dataBits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    case 8:
      return CS8;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool TermiosPort::Open(const std::string& device) {
  Close();
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // Another dialler (or terminal program) holding the line keeps it.
  if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool TermiosPort::Configure(const LineSettings& line) {
  auto speed = TermiosSpeed(line.bitsPerSecond);
  auto size = CharacterSize(line.dataBits);
  termios t{};
  if (fd_ < 0 || !speed || !size || (line.stopBits != 1 && line.stopBits != 2) ||
      (line.parity != 'n' && line.parity != 'e' && line.parity != 'o') || ::tcgetattr(fd_, &t) != 0) {
    return false;
  }
  ::cfmakeraw(&t);
  t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= *size | CLOCAL | CREAD | HUPCL;
  if (line.parity != 'n') t.c_cflag |= PARENB | (line.parity == 'o' ? PARODD : 0);
  if (line.stopBits == 2) t.c_cflag |= CSTOPB;
  if (::cfsetispeed(&t, *speed) != 0 || ::cfsetospeed(&t, *speed) != 0 ||
      ::tcsetattr(fd_, TCSANOW, &t) != 0) {
    return false;
  }
  // tcsetattr succeeds when any part was taken; the line must have all of it
  // (a pseudo-terminal, for one, keeps 8 bits without parity whatever it is told).
  termios applied{};
  if (::tcgetattr(fd_, &applied) != 0 || ::cfgetospeed(&applied) != *speed ||
      (applied.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB)) !=
          (t.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB))) {
    return false;
  }
  // Data terminal ready and request to send tell the modem we are there. A
  // pseudo-terminal has no such lines and refuses the request; that is fine.
  int lines = TIOCM_DTR | TIOCM_RTS;
  (void)::ioctl(fd_, TIOCMBIS, &lines);
  return true;
}

bool TermiosPort::Write(std::string_view bytes) {
  while (fd_ >= 0 && !bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(size_t(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd_, POLLOUT, 0};
      int ready = ::poll(&p, 1, kWriteTimeoutMs);
      if (ready == 0 || (ready < 0 && errno != EINTR)) return false;
    } else {
      return false;
    }
  }
  return fd_ >= 0;
}

void TermiosPort::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace yoriai
