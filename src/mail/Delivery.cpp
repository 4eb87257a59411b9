#include "mail/Delivery.h"

#include "mail/MailRecord.h"
#include "platform/Cp932.h"
#include "store/ListDelete.h"
#include "store/ListFile.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

constexpr int kSentStatusDeleted = 2;
// The recipient may open or delete his copy before the sent copy exists to
// be marked; the sent copy then catches up with what his copy says (1 read,
// with its read time; 2 deleted). A status is only ever raised, so a mark
// the recipient makes meanwhile stays. The files of a copy deleted while
// they were being written are removed, so none is left without its record.
void CatchUpSentCopy(const SharedDir& dir, const std::string& r, const std::string& s,
                     const EntryIdentity& mail) {
  SharedFile rf = dir.OpenShared(dir.MakeUserPath(r, kReceivedListName), kOpenRead);
  if (!rf.ok()) return;
  ListRecord received;
  const int64_t at = FindListed(rf, -1, mail, received);
  (void)dir.CloseShared(rf);
  const int state = at == kNotListed                  ? kSentStatusDeleted
                    : at >= 0 && received.status != 0 ? kSentStatusRead
                                                      : 0;
  if (state == 0) return;
  if (state == kSentStatusDeleted) {
    (void)dir.DeleteShared(dir.MakeItemPath(r, mail.itemNumber, kPrefixRcv, kExtTxt));
    DeleteAttachments(dir, r, mail.itemNumber);
  }
  SharedFile sf = dir.OpenShared(dir.MakeUserPath(s, kSentListName), kOpenReadWrite);
  if (!sf.ok()) return;
  ListRecord sent;
  const int64_t off = FindListed(sf, -1, mail, sent);
  if (off >= 0 && sent.status < state) {
    sent.status = state;
    if (state == kSentStatusRead) SetReadTime(sent, ReadTime(received));
    (void)sf.WriteAt(off, EncodeListRecord(sent));
  }
  (void)dir.CloseShared(sf);
}

// Writes the files of one recipient; false when any of them failed.
bool DeliverTo(const SharedDir& dir, const MailSender& sender, const OutgoingMail& mail,
               const RecipientEntry& to, ListRecord rec) {
  const std::string r = to.numberText;
  const std::string s = UserNumberText(sender.number);
  const int received = dir.NextItemSerial(r, kCounterRcv);
  const int sent = dir.NextItemSerial(s, kCounterSnd);
  if (received == 0 || sent == 0) return false;
  rec.partner = sender.number;
  rec.name = sender.name;
  rec.senderSerial = sent;
  rec.itemNumber = received;
  const bool listed = dir.AppendRecord(dir.MakeUserPath(r, kReceivedListName), EncodeListRecord(rec)).ok();
  bool ok = listed;
  auto note = [&](const Status& st) { ok = ok && st.ok(); };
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
  const bool sentListed = dir.AppendRecord(dir.MakeUserPath(s, kSentListName), EncodeListRecord(rec)).ok();
  if (listed && sentListed) CatchUpSentCopy(dir, r, s, EntryIdentity::Of(rec));
  return ok && sentListed;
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
  return DeliverRecord(dir, sender, mail, rec);
}

DeliveryResult DeliverRecord(const SharedDir& dir, const MailSender& sender, const OutgoingMail& mail,
                             const ListRecord& rec) {
  DeliveryResult result;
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
