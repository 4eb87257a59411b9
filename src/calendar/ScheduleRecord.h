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
#include <string>
#include <string_view>
#include <vector>

#include "store/ListRecord.h"
#include "store/SharedDir.h"

namespace yoriai {

constexpr int kScheduleKind = 4;
constexpr int kScheduleScrambled = 2;
constexpr size_t kScheduleTitleMaxBytes = kListTitleWidth - 1;
inline constexpr char kScheduleListName[] = "schlst.yra";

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
// share one. The serial, or 0 with `status` set.
int AppendSchedule(const SharedDir& dir, const ScheduleEntry& entry, Status& status);

// The records of the user's schedule list, newest first. A missing list is
// empty. A length that is not a whole number of records shows
// "ファイルの形式が違います", a failed read "ファイルの入力に失敗しました"; both return
// false and keep the records read before the error.
[[nodiscard]] bool ReadSchedules(const SharedDir& dir, std::string_view userText,
                                 std::vector<ListRecord>& newestFirst);

}  // namespace yoriai
