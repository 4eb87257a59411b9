#pragma once
// Deleting list entries together with what their rooms keep for them.
//
// Each entry is removed from its list by CompactList, so records other
// copies append meanwhile survive. The record removed is the one the user
// saw: it is recognised by its identity (item number and sender serial);
// when another copy has changed the list since it was shown, the matching
// record is looked up instead, and nothing is deleted when none matches.
// What the entry kept besides its record (its item files, another list's
// copy) the list's room removes (ListDescriptor::removeItem), only after
// the record is gone, so a crash leaves at worst an unreferenced file,
// never a line without its text. A list that cannot be rewritten keeps the
// record and its files and says kDeleteFailed.
#include <string>
#include <string_view>
#include <vector>

#include "store/ListFile.h"
#include "store/SharedDir.h"

namespace yoriai {

inline constexpr char kDeleteFailed[] = "一覧を書き込めないため、削除できませんでした";

// Deletes line `line` of `list` in `directory`, a list of `lineCount`
// lines (newest first, so the record index is lineCount - line - 1) whose
// record had the identity `shown`. `removed` tells whether a record was
// removed from the list, also when the room could not remove all the rest
// afterwards; false for a record another copy removed meanwhile and for a
// list whose entries are not deleted. Fails (kDosGeneralFailure and the
// list's path) when the list could not be rewritten (kDeleteFailed said)
// or the room could not remove all the rest (it said so; what is left,
// fsck names).
Status DeleteEntry(const SharedDir& dir, std::string_view directory, const ListDescriptor& list,
                   int lineCount, int line, const EntryIdentity& shown, bool& removed);

// Deletes every line of `lines` whose index is in `selected`, from the
// last line up, so the indexes of the lines still to go stay valid. Fails
// as DeleteEntry, after going on with the other lines; a line whose
// record another copy removed meanwhile is no failure.
Status DeleteMarkedEntries(const SharedDir& dir, std::string_view directory, const ListDescriptor& list,
                           const std::vector<ListLine>& lines, const std::vector<int>& selected);

// True when a deletion or open failed only because the file is not there.
bool IsGone(const Status& s);

// Deletes the item file of `number` (prefix, extension as
// store/ItemName.h); Ok when it is gone (also when it was missing). It
// is looked up by stat, as a drawn number's files are (the spelling this
// copy writes, or the upper case other copies write), so a deletion never
// lists the directory: an item without such a file costs the same beside
// ten thousand others.
Status DeleteItemFile(const SharedDir& dir, std::string_view directory, int number, std::string_view prefix,
                      std::string_view ext);

// Deletes the attachment list filn.lst in `directory` and the stored files
// it names. A stored path counts only when it names an attachment file of
// `directory` (StoredAttachmentName); that file is deleted inside
// `directory`, never where the path points, and any other path deletes
// nothing (fsck reports the list). The list is looked up by stat, as
// DeleteItemFile's file is. Ok when the list and its files are gone (or
// were missing); else the first that stays, and the list stays too.
Status DeleteAttachments(const SharedDir& dir, std::string_view directory, int itemNumber);

}  // namespace yoriai
