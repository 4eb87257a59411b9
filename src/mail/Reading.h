#pragma once
// Opening an item of the received or sent list, and what the mail view
// shows of it.
//
// Opening a received item marks it read (status 1 and the read time) in
// the user's rcvlst.yra and, only when this open marked it, in the
// sender's sent copy (the first record of his sndlst.yra with the same
// sender serial and received serial), each within one exclusive open. Then a confidential item
// asks the password; a wrong or cancelled one opens nothing and the item
// stays marked. Opening a sent item marks nothing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mail/Attachments.h"
#include "store/BodyFile.h"
#include "store/ListFile.h"
#include "store/ListRecord.h"
#include "store/SharedDir.h"

namespace yoriai {

enum class OpenedItem {
  kListUnavailable,  // the own list file cannot be opened
  kNothing,          // no record at that line, or a kind that is not opened
  kRefused,          // the password was not given
  kMail,
  kPhoneMemo,
};

// Asks the current user's password; true when it was given right.
using PasswordAsk = std::function<bool()>;

// The record of line `line` of `lineCount` in the user's own list is read
// into `record`. When another copy has rewritten the list since it was
// shown, the record at that place no longer has the identity `shown`; the
// record that has it is opened instead, and nothing when none has.
// A read mark that could not be written (in the user's list or the
// sender's copy) is said (kReadMarkNotWritten) and sets `markWritten`
// false; the item still opens.
inline constexpr char kReadMarkNotWritten[] = "メールは開きましたが、既読の印を付けられませんでした";
OpenedItem OpenReceivedItem(const SharedDir& dir, int user, int lineCount, int line,
                            const EntryIdentity& shown, const PasswordAsk& ask, ListRecord& record,
                            bool* markWritten = nullptr);
OpenedItem OpenSentItem(const SharedDir& dir, int user, int lineCount, int line, const EntryIdentity& shown,
                        const PasswordAsk& ask, ListRecord& record);

// Dialog 931's contents for one mail.
struct MailView {
  std::string timeLine;         // "%2d月%2d日 %2d時%2d分" of the send time
  std::string partnerLine;      // "%s様から" (received) or "%s様へ" (sent)
  std::string title;            // unscrambled
  std::string presetRecipient;  // the partner's number text: the next recipient list selects him
  // nullopt: no attachment list (the view hides its attachment buttons)
  std::optional<std::vector<ListedAttachment>> attachments;
  BodyView body;
  Status bodyStatus;        // a body file that exists but could not be read
  Status attachmentStatus;  // likewise the attachment list
};

// The view of a record of the user's received list (`sent` false) or sent
// list: body and attachment list from the user's own mailbox.
MailView LoadMailView(const SharedDir& dir, int user, const ListRecord& record, bool sent);

}  // namespace yoriai
