#pragma once
// The lists of a mailbox that mail owns, as their windows show them and as
// deleting an entry empties them (store/ListFile.h, store/ListDelete.h).
//
//   list       line
//   received   marker1 marker2 status TAB "%2d/%2d %2d:%2d" TAB
//   sent         name+"様" cut to 10 bytes TAB title ["様から電話です"]
//              marker1 "1" phone memo (kind 1) else "2"; marker2 "1"
//              confidential (flags 1 or 3) else "0"; status received
//              "未読" when 0; sent "未読", "受信", "削除" for 0, 1, 2
//   groups     title
//
// Deleting, n the removed record's item number, s its sender serial:
//   received  rcvn.txt, the stored attachments of filn.lst and filn.lst;
//             then the sender's sent copy (same identity, in the
//             partner's sndlst.yra) gets status 2, "削除"
//   sent      snds.txt and sfls.lst; when the recipient had not read it,
//             asks "送信先のメールも削除しますか？"; on Yes removes the
//             recipient's copy from his rcvlst.yra if it is still unread
//             (decided under that list's lock) with its files as for a
//             received mail, and otherwise says
//             "送信先でメールを読まれたので、削除できませんでした"
//   groups    grpn.lst
// Missing files are skipped silently. A file of a received mail or group
// that cannot be deleted, or a sender's copy that cannot be marked, is
// said (the record is gone all the same); a recipient's list that cannot
// be rewritten says kRecipientCopyNotDeleted (the sent copy is gone, his
// copy stays).
#include <string>

#include "store/ListFile.h"
#include "store/ListRecord.h"

namespace yoriai {

enum MailListType : int { kListReceived = 0, kListSent = 1 };

extern const ListDescriptor kReceivedMail;
extern const ListDescriptor kSentMail;
extern const ListDescriptor kGroups;

// kReceivedMail or kSentMail for a MailListType.
const ListDescriptor& MailList(int type);

inline constexpr char kRecipientCopyNotDeleted[] =
    "送信先の一覧を書き込めないため、送信先のメールは削除できませんでした";
inline constexpr char kMailFilesNotDeleted[] =
    "メールは一覧から削除しましたが、本文または添付ファイルを削除できませんでした";
inline constexpr char kSentCopyNotMarked[] =
    "メールは削除しましたが、送信者の送信控えに削除を記録できませんでした";
inline constexpr char kGroupMembersNotDeleted[] =
    "グループは一覧から削除しましたが、メンバーの一覧を削除できませんでした";

// TAB "%2d/%2d %2d:%2d" TAB name+"様" cut to 10 bytes TAB title, the
// columns a mail's and a phone memo's lines share.
void AppendMailColumns(std::string& line, const ListRecord& rec);
// "未読" for a received copy's status 0.
void AppendReceivedStatus(std::string& line, int status);

}  // namespace yoriai
