#pragma once
// Reading a list file (frame in ListRecord.h) into the lines of a list:
// newest record first, one line per record. How a list looks is its
// room's: each room describes its lists (file name, tab stops, how a
// record becomes a line, what deleting an entry removes, the item files
// its records name) in a ListDescriptor; this layer reads and deletes by
// the descriptor and knows no list of its own. The lines are Shift-JIS,
// exactly as the list windows and yoriai-cli show them; store/ListLine.h
// holds the pieces they are built of.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/ItemCounter.h"
#include "store/ListRecord.h"
#include "store/SharedDir.h"

namespace yoriai {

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

// Whether the reader has read the entry of an item number; an empty one
// has read nothing.
using ReadMarks = std::function<bool(int itemNumber)>;

// What deleting an entry did beyond removing its record.
enum class ItemRemoval {
  kDone,
  kPartly,  // some of its files or marks were not done (said)
  kFailed,  // the rest could not be done at all (said)
};

// A room's list, defined by the room that owns it.
struct ListDescriptor {
  std::string_view fileName = {};
  std::span<const int> tabStops = {};  // in dialog units; empty for none
  // Appends the line of `rec`, record `index` of the file.
  void (*appendLine)(std::string& line, const ListRecord& rec, int index, const ReadMarks& read) = nullptr;
  // Whether a record has a line in this list; null: every record has one.
  bool (*shows)(const ListRecord& rec) = nullptr;
  // The read marks of `reader` for the list in `directory`; null: the
  // list marks nothing.
  ReadMarks (*readMarks)(const SharedDir& dir, std::string_view directory, int reader) = nullptr;
  // Removes what the entry of `removed` kept besides its record, which is
  // already gone from the list in `directory`; null: a list whose entries
  // are not deleted (lines that are not one per record).
  ItemRemoval (*removeItem)(const SharedDir& dir, std::string_view directory,
                            const ListRecord& removed) = nullptr;
  // The counter of the item files its records name (store/ItemCounter.h);
  // null: its records name none.
  const ItemCounter* items = nullptr;
};

// The line of one record.
std::string FormatListLine(const ListDescriptor& list, const ListRecord& rec, int index,
                           const ReadMarks& read = {});

// Calls `visit` with each record of the list file at `path` and its index,
// newest first, all read under one shared lock. A missing file is an empty
// list; a length that is not a whole number of records shows
// "ファイルの形式が違います", a failed read "ファイルの入力に失敗しました"; both fail
// (kDosGeneralFailure and the path, or the open's status) after the
// records visited before the error.
Status ForEachListRecord(const SharedDir& dir, const std::string& path,
                         const std::function<void(const ListRecord&, int)>& visit);
// The list's raw records, oldest first, in one read under a shared lock
// into `bytes` (whose room is kept from call to call). Missing files and
// errors as ForEachListRecord; `bytes` is empty after an error.
Status ReadListBytes(const SharedDir& dir, const std::string& path, std::vector<uint8_t>& bytes);
// The same records collected, newest first.
Status ReadListRecords(const SharedDir& dir, const std::string& path, std::vector<ListRecord>& newestFirst);

// Fills `lines` from `list` in `directory` (relative to the network
// directory: a user number text or a room's directory). `reader`
// is the current user's number, whose marks the list's lines may show.
// A missing file is an empty list. A length that is not a whole number of
// records shows "ファイルの形式が違います", a failed read "ファイルの入力に失敗しました";
// both fail as ForEachListRecord and keep the lines added before the error.
Status LoadListBox(const SharedDir& dir, std::string_view directory, const ListDescriptor& list, int reader,
                   std::vector<ListLine>& lines);

// Byte offset of the record of line `selection` of `lineCount` (newest
// first); -1 when the selection is not a line of the list.
int64_t SelectedRecordOffset(int lineCount, int selection);

// Index of the first byte after the n-th tab of `line` (n of 0 or 1: after
// the first); the line's length plus 1 when it has fewer tabs.
size_t ColumnStart(std::string_view line, int n);

}  // namespace yoriai
