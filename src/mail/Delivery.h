#pragma once
// Delivering one mail to any number of recipients, and the recipient list
// the mail, phone-memo, message and group dialogs fill from the registry.
//
// For each recipient R, in list order, the sender S being the current user:
//   R\rcvnum.yra   advanced: the received serial r
//   S\sndnum.yra   advanced: the sender serial s
//   R\rcvlst.yra   the received copy appended
//   R\rcvr.txt, S\snds.txt            the body, scrambled (not for an empty body)
//   R\filr.lst, R\attnnnn.*, R\filnum.yra, S\sfls.lst   the attachments
//   R\mail.yra     the new-mail flag, deleted and created anew
//   S\sndlst.yra   the sent copy appended
// A serial counts as in use while any file of its item exists, so a counter
// that has wrapped never overwrites a live mail. Nothing is undone when a
// later step fails; the recipients some file of whom could not be written
// are reported, so the sender knows who did not get the mail.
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

struct DeliveryResult {
  bool delivered = false;               // false: refused, nothing written
  std::vector<std::string> incomplete;  // names of recipients with a file not written
};

// Refuses with kNoRecipient or kNoTitle (said through the prompt) before
// writing anything; the send time is the clock's once for every copy. After
// a delivery with incomplete recipients, kIncompleteDelivery and their
// names are said.
DeliveryResult DeliverMail(const SharedDir& dir, const MailSender& sender, const OutgoingMail& mail);

// Delivery after the checks: `rec` (kind, flags, date, scrambled title and
// any bytes of its kind filled in) is written to every recipient with the
// mail's body and attachments, serials, partner and name set per copy.
DeliveryResult DeliverRecord(const SharedDir& dir, const MailSender& sender, const OutgoingMail& mail,
                             const ListRecord& rec);

// Deletes an existing mail.yra in the recipient's mailbox and creates it
// empty.
Status SetNewMailFlag(const SharedDir& dir, std::string_view recipientText);

}  // namespace yoriai
