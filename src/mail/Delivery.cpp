#include "mail/Delivery.h"

#include <algorithm>
#include <cerrno>

#include "mail/MailCounters.h"
#include "mail/MailRecord.h"
#include "platform/Cp932.h"
#include "platform/OneLineText.h"
#include "store/BodyFile.h"
#include "store/ItemName.h"
#include "store/ListDelete.h"
#include "store/ListFile.h"
#include "store/Scramble.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

constexpr int kSentStatusDeleted = 2;
constexpr int kFlagAttempts = 3;
static_assert(kMaxBodyBytes == int64_t(64) << 20, "kBodyTooLarge names the bound");
// The recipient may open or delete his copy before the sent copy exists to
// be marked; the sent copy then catches up with what his copy says (1 read,
// with its read time; 2 deleted). A status is only ever raised, so a mark
// the recipient makes meanwhile stays. (His files were whole before his
// record, so a deletion of his took them with it.)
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

// Whether a record with `id` is in the list at `path`: kNotListed only when
// the list was read and has none (a missing list has none).
int64_t ListedAt(const SharedDir& dir, const std::string& path, const EntryIdentity& id) {
  SharedFile f = dir.OpenShared(path, kOpenRead);
  if (!f.ok()) {
    const int dos = f.status().dos;
    return dos == kDosFileNotFound || dos == kDosPathNotFound ? kNotListed : kListUnreadable;
  }
  ListRecord rec;
  const int64_t at = FindListed(f, -1, id, rec);
  (void)dir.CloseShared(f);
  return at;
}

// Appends `rec` to the list at `path`; true when it is listed, also when
// the append reported a failure after its record landed (a failed close).
// A list that cannot be read to tell counts as listed, so nothing a record
// may name is removed.
bool Commit(const SharedDir& dir, const std::string& path, const ListRecord& rec) {
  const Status s = dir.AppendRecord(path, EncodeListRecord(rec));
  if (s.ok()) return true;
  if (s.sysErrno == EOVERFLOW || s.sysErrno == EFBIG) return false;  // refused before writing
  return ListedAt(dir, path, EntryIdentity::Of(rec)) != kNotListed;
}

void DeleteFile(const SharedDir& dir, std::string_view box, int number, std::string_view prefix,
                std::string_view ext) {
  (void)dir.DeleteShared(MakeItemPath(dir, box, number, prefix, ext));
}

struct Outcome {
  bool listed = false;   // the recipient's copy
  bool flagged = false;  // his new-mail flag
  bool kept = false;     // the sender's copy
};

// Writes one recipient's copy, then the sender's.
Outcome DeliverTo(const SharedDir& dir, const MailSender& sender, const OutgoingMail& mail,
                  const RecipientEntry& to, ListRecord rec) {
  const std::string r = to.numberText;
  const std::string s = UserNumberText(sender.number);
  const int received = NextItemSerial(dir, r, kReceivedCounter);
  const int sent = received == 0 ? 0 : NextItemSerial(dir, s, kSentCounter);
  Outcome outcome;
  if (received == 0 || sent == 0) return outcome;
  rec.partner = sender.number;
  rec.name = sender.name;
  rec.senderSerial = sent;
  rec.itemNumber = received;

  // The recipient's copy: its files whole, then its record.
  const bool hasBody = !mail.body.empty();
  const bool hasAttachments = !mail.attachments.empty();
  std::vector<uint8_t> attachmentList;
  bool whole = !hasBody || WriteBodyFile(dir, r, mail.body, received, kPrefixRcv, mail.flags).ok();
  whole = whole &&
          (!hasAttachments || StoreAttachments(dir, r, received, mail.attachments, &attachmentList).ok());
  if (!whole || !Commit(dir, dir.MakeUserPath(r, kReceivedListName), rec)) {
    if (hasBody) DeleteFile(dir, r, received, kPrefixRcv, kExtTxt);
    if (hasAttachments) (void)DeleteAttachments(dir, r, received);
    return outcome;
  }
  outcome.listed = true;
  outcome.flagged = SetNewMailFlag(dir, r).ok();

  // The sender's copy, likewise.
  rec.partner = std::stoi(r);
  rec.name = to.name;
  bool kept = !hasBody || WriteBodyFile(dir, s, mail.body, sent, kPrefixSnd, mail.flags).ok();
  kept = kept && (!hasAttachments ||
                  dir.ReplaceFile(MakeItemPath(dir, s, sent, kPrefixSfl, kExtLst), attachmentList).ok());
  if (!kept || !Commit(dir, dir.MakeUserPath(s, kSentListName), rec)) {
    if (hasBody) DeleteFile(dir, s, sent, kPrefixSnd, kExtTxt);
    if (hasAttachments) DeleteFile(dir, s, sent, kPrefixSfl, kExtLst);
    return outcome;
  }
  outcome.kept = true;
  CatchUpSentCopy(dir, r, s, EntryIdentity::Of(rec));
  return outcome;
}

// Forwards to `base`, saying each text once: a full disk tells every
// recipient's failure alike.
class OnceEachPrompt final : public Prompt {
 public:
  explicit OnceEachPrompt(Prompt& base) : base_(base) {}
  void ShowMessage(const std::string& text, MessageIcon icon) override {
    if (std::find(shown_.begin(), shown_.end(), text) != shown_.end()) return;
    shown_.push_back(text);
    base_.ShowMessage(text, icon);
  }
  bool AskYesNo(const std::string& text) override { return base_.AskYesNo(text); }

 private:
  Prompt& base_;
  std::vector<std::string> shown_;
};

void TellNames(const SharedDir& dir, const char* text, const std::vector<std::string>& names) {
  if (names.empty()) return;
  std::string message = text;
  for (const std::string& name : names) message += "\n" + SjisToUtf8Lossy(MarkControlCharacters(name));
  dir.prompt().ShowMessage(message, MessageIcon::kWarning);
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
  // Asked by stat: a mailbox of thousands of items is never listed for it.
  if (dir.FileExistsByStat(path)) (void)dir.DeleteShared(path);  // then created anew
  // Other senders delete and create it at the same moment: one may delete
  // it under our create (which then finds it gone), and a flag that is
  // there says what ours would, whoever made it.
  Status s = Status::Ok();
  for (int attempt = 0; attempt < kFlagAttempts; ++attempt) {
    SharedFile f = dir.OpenShared(path, kOpenCreate | kOpenWrite | kOpenByStat);
    s = f.ok() ? dir.CloseShared(f) : f.status();
    if (s.ok() || dir.FileExists(path)) return Status::Ok();
    if (s.dos != kDosFileNotFound) break;
  }
  return s;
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

DeliveryResult DeliverRecord(const SharedDir& base, const MailSender& sender, const OutgoingMail& mail,
                             const ListRecord& rec) {
  DeliveryResult result;
  if (int64_t(mail.body.size()) > kMaxBodyBytes) {
    base.prompt().ShowMessage(kBodyTooLarge, MessageIcon::kWarning);
    return result;
  }
  OnceEachPrompt once(base.prompt());
  const SharedDir dir(base, once);
  for (const RecipientEntry& to : mail.recipients) {
    // A number text from the registry names a mailbox only in its one form.
    const Outcome outcome =
        IsUserNumberText(to.numberText) ? DeliverTo(dir, sender, mail, to, rec) : Outcome{};
    result.delivered = result.delivered || outcome.listed;
    if (!outcome.listed) {
      result.undelivered.push_back(to.name);
      continue;
    }
    if (!outcome.flagged) result.unflagged.push_back(to.name);
    if (!outcome.kept) result.noSentCopy.push_back(to.name);
  }
  const bool phone = rec.kind == kKindPhoneMemo;
  TellNames(base, phone ? kIncompletePhoneMemo : kIncompleteDelivery, result.undelivered);
  TellNames(base, phone ? kNoNewPhoneMemoFlag : kNoNewMailFlag, result.unflagged);
  TellNames(base, phone ? kNoSentPhoneMemo : kNoSentCopy, result.noSentCopy);
  return result;
}

}  // namespace yoriai
