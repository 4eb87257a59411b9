#pragma once
// BORDREC, the 256-byte status record of the destination board: one
// person's whereabouts for one day. Texts are NUL-terminated Shift-JIS;
// hours and minutes are single bytes read as signed.
//
//   offset width field
//   0      21    display name of the person
//   21     41    destination, at most 40 bytes
//   75     1     return time, hour
//   76     1     return time, minute
//   78     21    display name of the writer
//   100    2     time written: year minus 1900, 16-bit little-endian
//   102    1     time written: month, 0 to 11
//   103    1     time written: day of month
//   104    1     time written: hour
//   105    1     time written: minute
//   106    1     time written: second
//   112    1     planned arrival, hour
//   113    1     planned arrival, minute
//   115    1     planned departure, hour
//   116    1     planned departure, minute
//   128    9     free text for the return time, at most 8 bytes; when not
//                empty it is shown instead of the return time
//
// Every other byte is zero when the record is first made. A record read
// from a file keeps its other bytes and writes them back unchanged.
#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>

namespace yoriai {

constexpr size_t kBoardRecordSize = 256;
constexpr size_t kDestinationMax = 40;
constexpr size_t kFreeTextMax = 8;

struct ClockTime {
  int hour = 0;
  int minute = 0;
  bool operator==(const ClockTime&) const = default;
};

// When a status was written, as the record holds it.
struct WrittenTime {
  int year1900 = 0;
  int month0 = 0;  // 0 to 11
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const WrittenTime&) const = default;
};

struct BoardRecord {
  std::string name;
  std::string destination;
  ClockTime returnTime;
  std::string writer;
  WrittenTime written;
  ClockTime arrival;
  ClockTime departure;
  std::string freeText;
  // The record as read, so bytes outside the fields survive a rewrite.
  std::array<uint8_t, kBoardRecordSize> raw{};
  bool operator==(const BoardRecord&) const = default;
};

std::array<uint8_t, kBoardRecordSize> EncodeBoardRecord(const BoardRecord& record);
BoardRecord DecodeBoardRecord(std::span<const uint8_t, kBoardRecordSize> bytes);

// The local time `now` as the time written.
WrittenTime WrittenAt(time_t now);

// A time of day: hour 0 to 23, minute 0 to 59.
bool IsClockTime(int hour, int minute);

}  // namespace yoriai
