#pragma once
// The process's time zone in a test: local times in fixtures and expected
// texts are then the same on every machine.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace yoriai::test {

// Sets the time zone (a TZ value: "UTC", "JST-9", "Asia/Tokyo") for as long
// as the object lives; the one before, or none, comes back after.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* before = std::getenv("TZ")) before_ = before;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (before_)
      ::setenv("TZ", before_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::optional<std::string> before_;
};

}  // namespace yoriai::test
