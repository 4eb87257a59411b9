#pragma once
// The schedule list `schlst.yra` in a user's schedule directory (`sch` in
// his mailbox directory, relative name "NNN\sch"): an array of 256-byte
// list records (store/ListRecord.h), oldest first, no header. A missing
// file or directory is an empty list.
//
//   offset width content
//   0      1     status: 0
//   1      1     kind: 4 (schedule)
//   2      1     flags: 2 title scrambled (ScrambleText), 0 plain
//   12     2     owner's user number
//   14     22    owner's display name, NUL-terminated
//   36     2     serial number of the schedule
//   38     2     serial number of the schedule (the same value)
//   40     18    time of entry: a full date-time block
//   76     51    title, at most 50 bytes and a NUL
//   152    18    start: date-time block; seconds, day of week, day of
//                year and daylight flag 0
//   170    18    end: the same layout as the start
//
// Every other byte is zero. Start and end hold month - 1 and years since
// 1900; readers take them as they stand, unchecked.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calendar/CalendarDate.h"
#include "store/ListRecord.h"
#include "store/RecordField.h"
#include "store/SharedDir.h"

namespace yoriai {

constexpr int kScheduleKind = 4;
constexpr int kScheduleScrambled = 2;
constexpr size_t kScheduleTitleMaxBytes = kListTitleWidth - 1;
inline constexpr char kScheduleListName[] = "schlst.yra";
inline constexpr char kScheduleDirectoryName[] = "sch";

// "NNN\sch", the schedule directory of user number text `userText`.
std::string ScheduleDirectory(std::string_view userText);

// What a writer of a schedule gives; texts are Shift-JIS.
struct ScheduleEntry {
  int owner = 0;
  std::string ownerName;
  std::string title;  // plain, at most 50 bytes
  DateTime start;     // only year, month, day, hours and minutes are kept
  DateTime end;
  bool plain = false;  // store the title unscrambled (flags 0)
};

// The record of `entry` with serial `serial`, entered at `entered`.
ListRecord MakeScheduleRecord(const ScheduleEntry& entry, int serial, const DateTime& entered);

// Appends a schedule to the owner's list (creating the schedule directory
// and the list), entered now by the Env's clock. The serial is one above
// the highest in the list (1 after 9999, skipping serials in use), drawn
// and appended under one exclusive open so copies writing at once never
// share one. The serial goes to `serial`, 0 when it failed.
Status AppendSchedule(const SharedDir& dir, const ScheduleEntry& entry, int& serial);

// A schedule list as read, kept as its raw records, so a view decodes only
// the schedules it shows and finds them by the dates read in place.
// Record 0 is the newest, as in ReadSchedules.
class ScheduleList {
 public:
  // Reads the user's list; missing, damaged and unreadable lists as
  // ReadSchedules, except that a failed read keeps no records.
  Status Read(const SharedDir& dir, std::string_view userText);

  // Reads the list only when the file is not the one the last whole
  // reading saw (another file, size or modification time, or one appeared
  // or went), so redrawing and activation cost a stat; as Read otherwise.
  Status ReadIfChanged(const SharedDir& dir, std::string_view userText);

  int size() const { return int(bytes_.size() / kListRecordSize); }
  ListRecord Record(int i) const { return DecodeListRecord(Raw(i)); }
  // Date keys (calendar/CalendarDate.h) of the start and end, read in place.
  int32_t StartKey(int i) const { return DateKeyAt(i, kScheduleStartOffset); }
  int32_t EndKey(int i) const { return DateKeyAt(i, kScheduleEndOffset); }
  // The start's hours and minutes, as stored.
  std::pair<int, int> StartClock(int i) const;
  // Whether the schedule covers a day of keys first..last.
  bool Covers(int i, int32_t first, int32_t last) const { return StartKey(i) <= last && EndKey(i) >= first; }

 private:
  std::span<const uint8_t, kListRecordSize> Raw(int i) const {
    return std::span<const uint8_t, kListRecordSize>(bytes_.data() + size_t(size() - 1 - i) * kListRecordSize,
                                                     kListRecordSize);
  }
  static constexpr size_t kScheduleStartOffset = 152;
  static constexpr size_t kScheduleEndOffset = 170;
  // Day of month, month and year are fields 3, 4 and 5 of a date-time block.
  int32_t DateKeyAt(int i, size_t offset) const {
    const auto rec = Raw(i);
    return DateKey(GetInt16(rec, offset + 10), GetInt16(rec, offset + 8), GetInt16(rec, offset + 6));
  }

  // What a stat of the list file tells, to know it unchanged.
  struct Seen {
    bool exists = false;
    FileIdentity id;
    bool operator==(const Seen& o) const {
      return exists == o.exists && (!exists || (id == o.id && id.size == o.id.size &&
                                                id.mtime == o.id.mtime && id.mtimeNsec == o.id.mtimeNsec));
    }
  };
  static Seen Look(const SharedDir& dir, const std::string& path);

  std::vector<uint8_t> bytes_;  // as in the file, oldest first
  std::optional<Seen> whole_;   // the file as the last whole reading found it
};

// The records of the user's schedule list, newest first. A missing list is
// empty. A length that is not a whole number of records shows
// "ファイルの形式が違います", a failed read "ファイルの入力に失敗しました"; both fail
// (kDosGeneralFailure, the list's path) with no records.
Status ReadSchedules(const SharedDir& dir, std::string_view userText, std::vector<ListRecord>& newestFirst);

}  // namespace yoriai
