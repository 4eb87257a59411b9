#pragma once
// The memo pad: each user's private memos, a title and a free text each,
// kept in his mailbox directory.
//
//   memolst.yra   the memo list, 256-byte LISTREC (store/ListRecord.h),
//                 oldest first, new memos appended
//   memonum.yra   the counter that numbers memos, 1 to 9999, then 1 again
//   memnnnn.txt   the text of memo nnnn, scrambled, no terminator; absent
//                 when the memo was stored with an empty text
//
// A memo record (every other byte zero; integers 16-bit little-endian):
//
//   offset width content
//   0      1     status: 0
//   1      1     kind: 3
//   2      1     flags: 2 (title scrambled; the text is scrambled too)
//   12     2     owner's user number
//   14     22    owner's display name, NUL-terminated
//   36     2     memo number
//   38     2     memo number again; it names the text file
//   40     18    date-time block of creation (local time)
//   58     18    date-time block of the last update; zero until updated
//   76     51    title, at most 50 bytes and a NUL, scrambled
//
// A memo number is in use while a record of the list holds it or its text
// file exists, so a counter that wraps never gives a live memo's number
// (a memo without text has no file, only its record).
#include <string>
#include <string_view>

#include "store/BodyFile.h"
#include "store/ListFile.h"
#include "store/ListRecord.h"
#include "store/SharedDir.h"

namespace yoriai {

// A memo's text file prefix (mem0042.txt).
inline constexpr std::string_view kPrefixMem = "mem";

inline constexpr char kMemoListName[] = "memolst.yra";
constexpr size_t kMemoTitleMax = 50;
constexpr int kMemoKind = 3;
constexpr int kMemoFlags = 2;
constexpr size_t kMemoUpdatedOffset = 58;

inline constexpr char kMemoNoTitle[] = "表題がありません";
inline constexpr char kMemoNotStored[] = "メモを保存できませんでした";

// The user whose memos they are; `name` is his display name (Shift-JIS).
struct MemoOwner {
  int number = 0;
  std::string name;
};

// A line of the memo list as the user saw it: the list's line count, the
// line (0 the newest) and the identity of the record it was made from.
struct ShownMemo {
  int lineCount = 0;
  int line = 0;
  EntryIdentity identity;
};

// The record of a new memo; `title` (plain Shift-JIS) is cut to 50 bytes.
ListRecord MakeMemoRecord(const MemoOwner& owner, int number, std::string_view title,
                          const DateTime& created);
// Gives the record a new title and its update time (flags 2).
void SetMemoUpdate(ListRecord& record, std::string_view title, const DateTime& updated);
DateTime MemoUpdated(const ListRecord& record);

// Stores a new memo: the text (as stored, Shift-JIS with CR LF) in its own
// file unless it is empty, then the record. An empty title says
// "表題がありません" and stores nothing. The memo number goes to `number`;
// it fails, with `number` 0, when nothing was stored (the prompt has said
// why; an empty title is kDosGeneralFailure with the list's path).
Status AddMemo(const SharedDir& dir, const MemoOwner& owner, std::string_view title, std::string_view text,
               int& number);

// The record of a shown line into `memo`: the one at its place when it
// still has the identity, else the first that has it. Fails when the list
// cannot be read, or with kDosGeneralFailure and the list's path when the
// memo is gone.
Status ReadShownMemo(const SharedDir& dir, int owner, const ShownMemo& shown, ListRecord& memo);

// What the text view shows for a memo (store/BodyFile.h).
Status LoadMemoText(const SharedDir& dir, int owner, const ListRecord& memo, BodyView& view);

// Under one exclusive open of the list: replaces the shown memo's text
// when `text` is not empty (an emptied text keeps the old one; the file is
// replaced whole, never rewritten in place), then overwrites its record's
// title and update time. An empty title is stored as it is. Fails when the
// list cannot be opened or read, or (kDosGeneralFailure) the memo is gone;
// a failed write says "メモを保存できませんでした" and leaves the old text
// whole.
Status UpdateMemo(const SharedDir& dir, int owner, const ShownMemo& shown, std::string_view title,
                  std::string_view text);

// Deletes the shown memo and its text file. Ok when the memo is no longer
// listed (also when another copy deleted it first); fails, with the list's
// path, after DeleteEntry said why it stays.
Status DeleteMemo(const SharedDir& dir, int owner, const ShownMemo& shown);

}  // namespace yoriai
