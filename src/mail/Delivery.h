#pragma once
// Delivering one mail to any number of recipients, and the recipient list
// the mail, phone-memo, message and group dialogs fill from the registry.
//
// For each recipient R, in list order, the sender S being the current user:
//   R\rcvnum.yra   advanced: the received serial r
//   S\sndnum.yra   advanced: the sender serial s
//   R\rcvr.txt     the body, scrambled (not for an empty body)
//   R\attnnnn.*, R\filnum.yra, R\filr.lst   the attachments
//   R\rcvlst.yra   the received copy appended: the commit point
//   R\mail.yra     the new-mail flag, deleted and created anew
//   S\snds.txt, S\sfls.lst   the sender's body and attachment list
//   S\sndlst.yra   the sent copy appended
// R's copy is listed only when everything before its record is whole; when
// it cannot be made whole (a file not written, an attachment not copied,
// the record not appended), what was written for R is removed and R is
// named as not having got the mail. A failure after R's record (the flag,
// the sender's copy) is told as what it is: R has the mail. What a copy that
// dies mid-way leaves is never listed; it is left for fsck. A serial counts as in
// use while any file of its item exists or a record of its list names it,
// so a counter that has wrapped never overwrites a live mail.
#include <string>
#include <string_view>
#include <vector>

#include "mail/Attachments.h"
#include "mail/MailRecord.h"
#include "store/SharedDir.h"

namespace yoriai {

inline constexpr char kNoRecipient[] = "誰宛ですか";
inline constexpr char kNoTitle[] = "表題がありません";
inline constexpr char kIncompleteDelivery[] = "次の方にはメールを届けられませんでした：";
inline constexpr char kNoNewMailFlag[] = "メールは届きましたが、次の方に新着の知らせを置けませんでした：";
inline constexpr char kNoSentCopy[] = "メールは届きましたが、次の方あての送信控えを残せませんでした：";
inline constexpr char kBodyTooLarge[] = "本文が大きすぎます（64 MB まで）";
// The same for phone memos.
inline constexpr char kIncompletePhoneMemo[] = "次の方には電話メモを届けられませんでした：";
inline constexpr char kNoNewPhoneMemoFlag[] =
    "電話メモは届きましたが、次の方に新着の知らせを置けませんでした：";
inline constexpr char kNoSentPhoneMemo[] = "電話メモは届きましたが、次の方あての送信控えを残せませんでした：";

// One entry of a recipient list: a registry record's display name and
// number text, in registry order.
struct RecipientEntry {
  std::string name;        // Shift-JIS
  std::string numberText;  // "%03d"
  bool selected = false;   // the preset recipient
};

// The registry's users; the entry whose number text equals `preset` is
// selected. A registry that cannot be read gives an empty list.
std::vector<RecipientEntry> LoadRecipientList(const SharedDir& dir, std::string_view preset);

struct MailSender {
  int number = 0;
  std::string name;  // Shift-JIS display name
};

struct OutgoingMail {
  std::vector<RecipientEntry> recipients;  // the selected entries, in list order
  std::string title;                       // Shift-JIS; only its first 50 bytes are sent
  std::string body;                        // Shift-JIS, the unwrapped editor's text
  std::vector<OutgoingAttachment> attachments;
  int flags = kMailFlagsNormal;  // or kMailFlagsConfidential
};

// Names are the recipients' display names, in list order.
struct DeliveryResult {
  bool delivered = false;                // at least one recipient has it listed
  std::vector<std::string> undelivered;  // nothing listed for them
  std::vector<std::string> unflagged;    // listed, but no new-mail flag set
  std::vector<std::string> noSentCopy;   // listed, but the sender keeps no copy
  bool complete() const {
    return delivered && undelivered.empty() && unflagged.empty() && noSentCopy.empty();
  }
};

// Refuses with kNoRecipient, kNoTitle or kBodyTooLarge (said through the
// prompt) before writing anything; the send time is the clock's once for
// every copy. Then kIncompleteDelivery, kNoNewMailFlag and kNoSentCopy are
// each said, with the names they concern, when any recipient is in them.
DeliveryResult DeliverMail(const SharedDir& dir, const MailSender& sender, const OutgoingMail& mail);

// Delivery after the checks: `rec` (kind, flags, date, scrambled title and
// any bytes of its kind filled in) is written to every recipient with the
// mail's body and attachments, serials, partner and name set per copy.
// Refuses a body longer than kMaxBodyBytes with kBodyTooLarge.
DeliveryResult DeliverRecord(const SharedDir& dir, const MailSender& sender, const OutgoingMail& mail,
                             const ListRecord& rec);

// Deletes an existing mail.yra in the recipient's mailbox and creates it
// empty; a failure is one only when no flag is there afterwards (another
// sender may have made it meanwhile).
Status SetNewMailFlag(const SharedDir& dir, std::string_view recipientText);

}  // namespace yoriai
