#pragma once
// Entering, changing and deleting one schedule of a user's list, as the
// calendar's 登録, 変更 and 削除 and yoriai-cli's schedule commands do.
//
// A change writes the new record in the place of the old one: the whole
// list goes to a temporary file and is renamed over the old list while
// that is held exclusively, so a crash leaves the old schedule or the new
// one, never neither, and records other copies append meanwhile survive.
// A deletion removes the record by the list compaction. Both find the
// schedule the user saw by its place and serial; when another copy has
// changed the list since, the first record with that serial counts, and
// when none has it nothing is written (kDosFileNotFound).
#include <string>

#include "calendar/ScheduleRecord.h"
#include "store/ListFile.h"

namespace yoriai {

inline constexpr char kScheduleNoTitle[] = "タイトルを入力してください";
inline constexpr char kScheduleTitleTooLong[] = "タイトルは50バイト以内で入力してください";
inline constexpr char kScheduleEndsBeforeStart[] = "終了が開始より前になっています";
inline constexpr char kScheduleGone[] = "その予定はもうありません（ほかで変更されたか削除されました）";

// A schedule as a list showed it: its record index in the list file
// (oldest first) and its identity.
struct ShownSchedule {
  int index = -1;
  EntryIdentity identity;
  static ShownSchedule Of(const ListRecord& rec, int index) { return {index, EntryIdentity::Of(rec)}; }
};

// Whether a schedule's title is stored plain (flags without 2); a change
// keeps it so, as yoriai-cli's --plain wrote it.
inline bool StoredPlain(const ListRecord& rec) { return !(rec.flags & kScheduleScrambled); }

// Whether `end` comes before `start`, by date and then time of day.
bool EndsBeforeStart(const DateTime& start, const DateTime& end);

// The refusal of an entry before anything is written (no title, a title
// over 50 bytes, an end before the start); empty when it may be written.
std::string ScheduleEntryProblem(const ScheduleEntry& entry);

// Writes `entry` in place of the shown schedule of `entry.owner`'s list,
// keeping its serial and time of entry.
Status ReplaceSchedule(const SharedDir& dir, const ShownSchedule& shown, const ScheduleEntry& entry);

// Removes the shown schedule from `owner`'s list.
Status DeleteSchedule(const SharedDir& dir, int owner, const ShownSchedule& shown);

}  // namespace yoriai
