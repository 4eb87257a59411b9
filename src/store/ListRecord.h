#pragma once
// LISTREC, the 256-byte record of every list file (each room's lists; a
// room's header says what its records hold). A list file is an array of
// these, oldest first, newest last; record i lies at byte 256 * i.
// Integers are 16-bit little-endian, texts NUL-terminated Shift-JIS; every
// byte a room does not use is zero.
//
//   offset width field
//   0      1     status: the entry's state as its room keeps it (0 when
//                written; 0 unread in the lists that mark it)
//   1      1     kind: the kind of entry, numbered by the rooms
//   2      1     flags: 1 or 3 confidential; 2 or 3 title scrambled
//   3      9     feature-specific
//   12     2     partner: user number of the other party
//   14     22    name: the other party's display name (or the writer's)
//   36     2     sender serial: the item's number on the sending side
//   38     2     item number: number of this entry's item files
//   40     18    date: date and time of the entry (date-time block)
//   58     18    feature-specific
//   76     180   title: at most 50 bytes and a NUL in every list written
//                today (kListTitleWidth); read up to the record's end
//   152    18    start: schedules' start (date-time block)
//   170    18    end: schedules' end (date-time block)
//   188    68    feature-specific
//
// Date-time block, 18 bytes: nine signed 16-bit fields in this order:
// seconds, minutes, hours, day of month 1-31, month 0-11, years since
// 1900, day of week (0 Sunday), day of year, daylight-saving flag.
//
// ListRecord keeps the raw 256 bytes it was decoded from, so encoding it
// again preserves the feature-specific bytes this layer does not know.
#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>

namespace yoriai {

constexpr size_t kListRecordSize = 256;
// Records are shown and addressed by a 16-bit index; a longer list is refused.
constexpr int64_t kMaxListRecords = 32767;
// The longest list file read: those records and a partial tail a crash left.
constexpr int64_t kMaxListFileBytes =
    kMaxListRecords * int64_t(kListRecordSize) + int64_t(kListRecordSize) - 1;
constexpr size_t kDateTimeSize = 18;
constexpr size_t kListNameWidth = 22;
constexpr size_t kListTitleWidth = 51;

struct DateTime {
  int sec = 0;
  int min = 0;
  int hour = 0;
  int mday = 0;
  int mon = 0;   // 0-11
  int year = 0;  // since 1900
  int wday = 0;
  int yday = 0;
  int isdst = 0;
  bool operator==(const DateTime&) const = default;
};

// The local date and time of `t`, every field of the block filled.
DateTime LocalDateTime(time_t t);
// The moment of the local date and time `d` (year, month, day, hour,
// minute, second; daylight saving as the zone has it then); -1 when the
// zone has none.
time_t LocalMoment(const DateTime& d);

DateTime DecodeDateTime(std::span<const uint8_t> rec, size_t offset);
void EncodeDateTime(const DateTime& date, std::span<uint8_t> rec, size_t offset);

struct ListRecord {
  int status = 0;
  int kind = 0;
  int flags = 0;
  int partner = 0;
  std::string name;  // Shift-JIS
  int senderSerial = 0;
  int itemNumber = 0;
  DateTime date;
  std::string title;  // Shift-JIS as stored (scrambled when TitleScrambled())
  DateTime start;
  DateTime end;
  std::array<uint8_t, kListRecordSize> raw{};

  bool Confidential() const { return flags == 1 || flags == 3; }
  bool TitleScrambled() const { return flags == 2 || flags == 3; }
  // The title as the user reads it.
  std::string PlainTitle() const;
};

ListRecord DecodeListRecord(std::span<const uint8_t, kListRecordSize> bytes);
// The same into `record`, every field written over.
void DecodeListRecordInto(std::span<const uint8_t, kListRecordSize> bytes, ListRecord& record);
// Single fields read in place, for scans that need no whole record.
int ListRecordStatus(std::span<const uint8_t, kListRecordSize> bytes);
int ListRecordSenderSerial(std::span<const uint8_t, kListRecordSize> bytes);
int ListRecordItemNumber(std::span<const uint8_t, kListRecordSize> bytes);
// The raw bytes with every field of `record` written over them.
std::array<uint8_t, kListRecordSize> EncodeListRecord(const ListRecord& record);

}  // namespace yoriai
