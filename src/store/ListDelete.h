#pragma once
// Deleting list entries together with their item files, and for mail the
// other party's copy.
//
// Each entry is removed from its list by CompactList, so records other
// copies append meanwhile survive. The record removed is the one the user
// saw: it is recognised by its identity (item number and sender serial);
// when another copy has changed the list since it was shown, the matching
// record is looked up instead, and nothing is deleted when none matches.
// Item files are deleted only after the record is gone, so a crash leaves
// at worst an unreferenced file, never a line without its text.
//
// Per list type, n the removed record's item number, s its sender serial:
//   0 received  rcvn.txt, the stored attachments of filn.lst and filn.lst;
//               then the sender's sent copy (same identity, in the
//               partner's sndlst.yra) gets status 2, "削除"
//   1 sent      snds.txt and sfls.lst; when the recipient had not read it,
//               asks "送信先のメールも削除しますか？"; on Yes removes the
//               recipient's copy from his rcvlst.yra if it is still unread
//               (decided under that list's lock) with its files as for 0,
//               and otherwise says "送信先でメールを読まれたので、削除できませんでした"
//   3 post      bbsn.txt, bbsn.chk and the attachments of filn.lst in the
//               board directory
//   4 memo      memn.txt
//   5 group     grpn.lst
// Missing files are skipped silently. A list that cannot be rewritten keeps
// the record and its files and says kDeleteFailed (kRecipientCopyNotDeleted
// for the recipient's list: the sent copy is gone, his copy stays).
#include <string>
#include <string_view>
#include <vector>

#include "store/ListFile.h"
#include "store/SharedDir.h"

namespace yoriai {

inline constexpr char kDeleteFailed[] = "一覧を書き込めないため、削除できませんでした";
inline constexpr char kRecipientCopyNotDeleted[] =
    "送信先の一覧を書き込めないため、送信先のメールは削除できませんでした";
inline constexpr char kMailFilesNotDeleted[] =
    "メールは一覧から削除しましたが、本文または添付ファイルを削除できませんでした";
inline constexpr char kPostFilesNotDeleted[] =
    "投稿は一覧から削除しましたが、本文、既読の記録または添付ファイルを削除できませんでした";
inline constexpr char kSentCopyNotMarked[] =
    "メールは削除しましたが、送信者の送信控えに削除を記録できませんでした";
inline constexpr char kGroupMembersNotDeleted[] =
    "グループは一覧から削除しましたが、メンバーの一覧を削除できませんでした";

struct ListContext {
  int user = 0;       // the current user's number; his mailbox holds the lists
  std::string board;  // the current board directory: "bbs" or "bbs\\001"
};

// Deletes line `line` of a list of `lineCount` lines (newest first, so the
// record index is lineCount - line - 1) whose record had the identity
// `shown`. True when a record was removed from the list, also when a file
// of a mail or group could not be deleted or the sender's copy could not
// be marked afterwards (said: kMailFilesNotDeleted, kPostFilesNotDeleted,
// kSentCopyNotMarked, kGroupMembersNotDeleted; what is left, fsck names).
bool DeleteEntry(const SharedDir& dir, const ListContext& context, int type, int lineCount, int line,
                 const EntryIdentity& shown);

// Deletes every line of `lines` whose index is in `selected`, from the
// last line up, so the indexes of the lines still to go stay valid. False
// when a list could not be rewritten (said through the prompt), also the
// recipient's when his copy was to go too, and when a removed record's
// files or marks were not all done (said); a line whose record another
// copy removed meanwhile is no failure.
[[nodiscard]] bool DeleteMarkedEntries(const SharedDir& dir, const ListContext& context, int type,
                                       const std::vector<ListLine>& lines, const std::vector<int>& selected);

// Deletes the attachment list filn.lst in `directory` and the stored files
// it names. A stored path counts only when it names an attachment file of
// `directory` (StoredAttachmentName); that file is deleted inside
// `directory`, never where the path points, and any other path deletes
// nothing (fsck reports the list). True when the list and its files are
// gone (or were missing).
bool DeleteAttachments(const SharedDir& dir, std::string_view directory, int itemNumber);

}  // namespace yoriai
