#include "mail/Delivery.h"

#include "mail/MailRecord.h"
#include "platform/Cp932.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

// A serial is in use while its body or its attachment list exists.
int DrawSerial(const SharedDir& dir, const std::string& mailbox, int counter, int bodyPrefix, int listPrefix) {
  return dir.NextSerial(mailbox, counter, [&](int n) {
    return dir.FileExists(dir.MakeItemPath(mailbox, n, bodyPrefix, kExtTxt)) ||
           dir.FileExists(dir.MakeItemPath(mailbox, n, listPrefix, kExtLst));
  });
}

// Writes the files of one recipient; false when any of them failed.
bool DeliverTo(const SharedDir& dir, const MailSender& sender, const OutgoingMail& mail,
               const RecipientEntry& to, ListRecord rec) {
  const std::string r = to.numberText;
  const std::string s = UserNumberText(sender.number);
  const int received = DrawSerial(dir, r, kCounterRcv, kPrefixRcv, kPrefixFil);
  const int sent = DrawSerial(dir, s, kCounterSnd, kPrefixSnd, kPrefixSfl);
  if (received == 0 || sent == 0) return false;
  bool ok = true;
  auto note = [&](const Status& st) { ok = ok && st.ok(); };

  rec.partner = sender.number;
  rec.name = sender.name;
  rec.senderSerial = sent;
  rec.itemNumber = received;
  note(dir.AppendRecord(dir.MakeUserPath(r, kReceivedListName), EncodeListRecord(rec)));
  if (!mail.body.empty()) {
    note(dir.WriteBodyFile(r, mail.body, received, kPrefixRcv, mail.flags));
    note(dir.WriteBodyFile(s, mail.body, sent, kPrefixSnd, mail.flags));
  }
  if (!mail.attachments.empty()) {
    Status stored = StoreAttachments(dir, r, received, mail.attachments);
    note(stored);
    if (stored.ok()) {
      note(dir.CopyFileIfRoom(dir.MakeItemPath(r, received, kPrefixFil, kExtLst),
                              dir.MakeItemPath(s, sent, kPrefixSfl, kExtLst)));
    }
  }
  note(SetNewMailFlag(dir, r));
  rec.partner = std::stoi(r);
  rec.name = to.name;
  note(dir.AppendRecord(dir.MakeUserPath(s, kSentListName), EncodeListRecord(rec)));
  return ok;
}

}  // namespace

std::vector<RecipientEntry> LoadRecipientList(const SharedDir& dir, std::string_view preset) {
  std::vector<UserRecord> users;
  (void)ReadUserRegistry(dir, users);  // unreadable: nobody to write to
  std::vector<RecipientEntry> list;
  for (const UserRecord& u : users) list.push_back({u.name, u.numberText, u.numberText == preset});
  return list;
}

Status SetNewMailFlag(const SharedDir& dir, std::string_view recipientText) {
  const std::string path = dir.MakeUserPath(recipientText, kNewMailFlagName);
  if (dir.FileExists(path)) (void)dir.DeleteShared(path);  // then created anew
  SharedFile f = dir.OpenShared(path, kOpenCreate | kOpenWrite);
  if (!f.ok()) return f.status();
  return dir.CloseShared(f);
}

DeliveryResult DeliverMail(const SharedDir& dir, const MailSender& sender, const OutgoingMail& mail) {
  const DateTime sendTime = LocalDateTime(dir.env().Now());
  DeliveryResult result;
  if (mail.recipients.empty()) {
    dir.prompt().ShowMessage(kNoRecipient, MessageIcon::kInformation);
    return result;
  }
  std::string title = mail.title.substr(0, SjisPrefixLength(mail.title, kMailTitleMax));
  if (title.empty()) {
    dir.prompt().ShowMessage(kNoTitle, MessageIcon::kInformation);
    return result;
  }
  ScrambleText(title, kScrambleShift);
  ListRecord rec;
  rec.kind = kKindMail;
  rec.flags = mail.flags;
  rec.date = sendTime;
  rec.title = title;
  result.delivered = true;
  for (const RecipientEntry& to : mail.recipients) {
    // A number text from the registry names a mailbox only in its one form.
    if (!IsUserNumberText(to.numberText) || !DeliverTo(dir, sender, mail, to, rec)) {
      result.incomplete.push_back(to.name);
    }
  }
  if (!result.incomplete.empty()) {
    std::string text = kIncompleteDelivery;
    for (const std::string& name : result.incomplete) text += "\n" + SjisToUtf8Lossy(name);
    dir.prompt().ShowMessage(text, MessageIcon::kWarning);
  }
  return result;
}

}  // namespace yoriai
