/*
 * Converts between the 256-byte status record and BoardRecord. Decoding keeps the whole source in
 * raw, and encoding starts from raw before writing the fields over it, so a read, edit and write
 * cycle leaves the bytes between the fields alone. The offsets below are shared by both
 * directions, which must cover the same fields.
 */
#include "board/BoardRecord.h"

#include "store/RecordField.h"

namespace yoriai {
namespace {

constexpr size_t kNameOffset = 0;
constexpr size_t kNameWidth = 21;
constexpr size_t kDestinationOffset = 21;
// The extra byte is for the terminating NUL: 41 bytes from offset 21 fill 21 to 61.
constexpr size_t kDestinationWidth = kDestinationMax + 1;
constexpr size_t kReturnOffset = 75;
constexpr size_t kWriterOffset = 78;
constexpr size_t kWriterWidth = 21;
constexpr size_t kYearOffset = 100;
constexpr size_t kMonthOffset = 102;
constexpr size_t kDayOffset = 103;
constexpr size_t kHourOffset = 104;
constexpr size_t kMinuteOffset = 105;
constexpr size_t kSecondOffset = 106;
constexpr size_t kArrivalOffset = 112;
constexpr size_t kDepartureOffset = 115;
constexpr size_t kFreeTextOffset = 128;
constexpr size_t kFreeTextWidth = kFreeTextMax + 1;

// The cast to int8_t makes bytes from 0x80 up negative: 0xFF reads as -1, which IsClockTime then
// refuses.
int GetSigned(std::span<const uint8_t> rec, size_t offset) { return int8_t(rec[offset]); }
// Keeps the low eight bits. Values from -128 to 127 come back unchanged through GetSigned; a
// larger one such as 200 would return as -56.
void PutByte(std::span<uint8_t> rec, size_t offset, int value) { rec[offset] = uint8_t(value); }

ClockTime GetClock(std::span<const uint8_t> rec, size_t offset) {
  return {GetSigned(rec, offset), GetSigned(rec, offset + 1)};
}

// The minute always lies in the byte after the hour, so one offset describes a clock field.
void PutClock(std::span<uint8_t> rec, size_t offset, ClockTime t) {
  PutByte(rec, offset, t.hour);
  PutByte(rec, offset + 1, t.minute);
}

}  // namespace

std::array<uint8_t, kBoardRecordSize> EncodeBoardRecord(const BoardRecord& r) {
  // The copy must come before the field writes, or the old bytes would overwrite the new values.
  std::array<uint8_t, kBoardRecordSize> rec = r.raw;
  PutText(rec, kNameOffset, kNameWidth, r.name);
  PutText(rec, kDestinationOffset, kDestinationWidth, r.destination);
  PutClock(rec, kReturnOffset, r.returnTime);
  PutText(rec, kWriterOffset, kWriterWidth, r.writer);
  PutInt16(rec, kYearOffset, r.written.year1900);
  PutByte(rec, kMonthOffset, r.written.month0);
  PutByte(rec, kDayOffset, r.written.day);
  PutByte(rec, kHourOffset, r.written.hour);
  PutByte(rec, kMinuteOffset, r.written.minute);
  PutByte(rec, kSecondOffset, r.written.second);
  PutClock(rec, kArrivalOffset, r.arrival);
  PutClock(rec, kDepartureOffset, r.departure);
  PutText(rec, kFreeTextOffset, kFreeTextWidth, r.freeText);
  return rec;
}

BoardRecord DecodeBoardRecord(std::span<const uint8_t, kBoardRecordSize> bytes) {
  BoardRecord r;
  r.name = GetText(bytes, kNameOffset, kNameWidth);
  r.destination = GetText(bytes, kDestinationOffset, kDestinationWidth);
  r.returnTime = GetClock(bytes, kReturnOffset);
  r.writer = GetText(bytes, kWriterOffset, kWriterWidth);
  r.written = {GetInt16(bytes, kYearOffset),    GetSigned(bytes, kMonthOffset),
               GetSigned(bytes, kDayOffset),    GetSigned(bytes, kHourOffset),
               GetSigned(bytes, kMinuteOffset), GetSigned(bytes, kSecondOffset)};
  r.arrival = GetClock(bytes, kArrivalOffset);
  r.departure = GetClock(bytes, kDepartureOffset);
  r.freeText = GetText(bytes, kFreeTextOffset, kFreeTextWidth);
  // raw takes part in the comparison of records too, so two with equal fields differ when their
  // remaining bytes do.
  std::copy(bytes.begin(), bytes.end(), r.raw.begin());
  return r;
}

// The fields of std::tm already count as the record does, so nothing is adjusted: the year 2024 is
// held as 124 and January as 0.
WrittenTime WrittenAt(time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year, local.tm_mon, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

bool IsClockTime(int hour, int minute) { return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59; }

}  // namespace yoriai
