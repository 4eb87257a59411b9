#pragma once
// Reading a list file (frame in ListRecord.h) into the lines of a list:
// newest record first, one line per record, formatted by list type. The
// lines are Shift-JIS, exactly as the list windows and yoriai-cli show them.
//
//   type file         line
//   0    rcvlst.yra   marker1 marker2 status TAB "%2d/%2d %2d:%2d" TAB
//   1    sndlst.yra     name+"様" cut to 10 bytes TAB title ["様から電話です"]
//                     marker1 "1" phone memo (kind 1) else "2"; marker2 "1"
//                     confidential (flags 1 or 3) else "0"; status type 0
//                     "未読" when 0; type 1 "未読", "受信", "削除" for 0, 1, 2
//   3    bbslst.yra   "未読" unless read in the reader's bitmap, TAB
//                     "%2d/%2d" TAB poster TAB title
//   4    memolst.yra  "%02d/%02d %02d:%02d" TAB title
//   5    grplst.yra   title
//   6    schlst.yra   "%04d/%02d/%02d %02d:%02d ～ %04d/%02d/%02d %02d:%02d "
//                     title (start, end: the full year, month, day, hour,
//                     minute)
//   7    rcvlst.yra   phone memos (kind 1) only: status as type 0 TAB
//                     "%2d/%2d %2d:%2d" TAB name+"様" cut TAB title
//                     "様から電話です" TAB "%04d" record index
// Months are shown one-based; titles are unscrambled when the flags are 2
// or 3. A control character in a name or title shows as "〓"
// (platform/OneLineText.h): the tabs of a line are its own.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/ListRecord.h"
#include "store/ReadBitmap.h"
#include "store/SharedDir.h"

namespace yoriai {

enum ListType : int {
  kListReceived = 0,
  kListSent = 1,
  kListPosts = 3,
  kListMemos = 4,
  kListGroups = 5,
  kListSchedules = 6,
  kListPhoneMemos = 7,
};

// The list file name of a type; empty for a type that has none.
std::string_view ListFileName(int type);
// Tab stops of the type's list, in dialog units (none for groups).
std::span<const int> ListTabStops(int type);

// What identifies the record a line was made from, so a deletion can find
// it again after another copy has changed the list.
struct EntryIdentity {
  int itemNumber = 0;
  int senderSerial = 0;
  bool operator==(const EntryIdentity&) const = default;
  static EntryIdentity Of(const ListRecord& rec) { return {rec.itemNumber, rec.senderSerial}; }
  static EntryIdentity Of(std::span<const uint8_t, kListRecordSize> raw) {
    return {ListRecordItemNumber(raw), ListRecordSenderSerial(raw)};
  }
};

struct ListLine {
  std::string text;  // Shift-JIS
  int index = 0;     // record index in the file
  EntryIdentity identity;
};

// The line of one record; `read` is the reader's bitmap (posts only).
std::string FormatListLine(int type, const ListRecord& rec, int index, const ReadBitmap& read);

// Calls `visit` with each record of the list file at `path` and its index,
// newest first, all read under one shared lock. A missing file is an empty
// list; a length that is not a whole number of records shows
// "ファイルの形式が違います", a failed read "ファイルの入力に失敗しました"; both return
// false after the records visited before the error.
[[nodiscard]] bool ForEachListRecord(const SharedDir& dir, const std::string& path,
                                     const std::function<void(const ListRecord&, int)>& visit);
// The list's raw records, oldest first, in one read under a shared lock
// into `bytes` (whose room is kept from call to call). Missing files and
// errors as ForEachListRecord; `bytes` is empty after an error.
[[nodiscard]] bool ReadListBytes(const SharedDir& dir, const std::string& path, std::vector<uint8_t>& bytes);
// The same records collected, newest first.
[[nodiscard]] bool ReadListRecords(const SharedDir& dir, const std::string& path,
                                   std::vector<ListRecord>& newestFirst);

// Fills `lines` from the list of `type` in `directory` (relative to the
// network directory: a user number text, "bbs", "bbs\\001", "005\\sch").
// `reader` is the current user's number, whose read bitmap marks posts.
// A missing file is an empty list. A length that is not a whole number of
// records shows "ファイルの形式が違います", a failed read "ファイルの入力に失敗しました";
// both return false and keep the lines added before the error.
[[nodiscard]] bool LoadListBox(const SharedDir& dir, std::string_view directory, int type, int reader,
                               std::vector<ListLine>& lines);

// Byte offset of the record of line `selection` of `lineCount` (newest
// first); -1 when the selection is not a line of the list.
int64_t SelectedRecordOffset(int lineCount, int selection);

// Index of the first byte after the n-th tab of `line` (n of 0 or 1: after
// the first); the line's length plus 1 when it has fewer tabs.
size_t ColumnStart(std::string_view line, int n);

}  // namespace yoriai
