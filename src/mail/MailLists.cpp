#include "mail/MailLists.h"

#include "mail/Groups.h"
#include "mail/MailCounters.h"
#include "mail/MailRecord.h"
#include "platform/Cp932.h"
#include "store/ItemName.h"
#include "store/ListCompaction.h"
#include "store/ListDelete.h"
#include "store/ListLine.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

constexpr size_t kNameColumnBytes = 10;
constexpr int kSentDeletedByRecipient = 2;
constexpr int kMailTabStops[] = {20, 66, 112};

std::string SjisOf(std::string_view utf8) { return Utf8ToSjis(utf8).value(); }

// The system's texts that lines are made of, as Shift-JIS.
struct LineTexts {
  std::string unread = SjisOf("未読");
  std::string received = SjisOf("受信");
  std::string deleted = SjisOf("削除");
  std::string sama = SjisOf("様");
  std::string phone = SjisOf("様から電話です");
};

const LineTexts& Texts() {
  static const LineTexts texts;
  return texts;
}

void AppendSentStatus(std::string& line, int status) {
  switch (status) {
    case 0:
      line += Texts().unread;
      break;
    case 1:
      line += Texts().received;
      break;
    case 2:
      line += Texts().deleted;
      break;
    default:
      break;
  }
}

// The partner's name with "様", cut to the column without splitting a
// two-byte character (so a long name loses the "様").
void AppendNameColumn(std::string& line, const std::string& name) {
  const size_t start = line.size();
  AppendShownText(line, name);
  line += Texts().sama;
  CutColumn(line, start, kNameColumnBytes);
}

void AppendMailLine(std::string& line, const ListRecord& rec, bool sent) {
  line += rec.kind == kKindPhoneMemo ? '1' : '2';
  line += rec.Confidential() ? '1' : '0';
  if (sent) {
    AppendSentStatus(line, rec.status);
  } else {
    AppendReceivedStatus(line, rec.status);
  }
  AppendMailColumns(line, rec);
  if (rec.kind == kKindPhoneMemo) line += Texts().phone;
}

void AppendReceivedLine(std::string& line, const ListRecord& rec, int, const ReadMarks&) {
  AppendMailLine(line, rec, false);
}

void AppendSentLine(std::string& line, const ListRecord& rec, int, const ReadMarks&) {
  AppendMailLine(line, rec, true);
}

void AppendGroupLine(std::string& line, const ListRecord& rec, int, const ReadMarks&) {
  AppendTitle(line, rec);
}

// The mailbox directory a partner number read from a record names, or
// empty when it is not a user number.
std::string PartnerDirectory(int partner) {
  return partner >= 1 && partner <= kMaxUserNumber ? UserNumberText(partner) : std::string();
}

// Marks the sender's copy of a received mail "deleted by the recipient",
// under one exclusive open of his sent list; true also when he keeps no
// copy to mark.
bool MarkSentCopyDeleted(const SharedDir& dir, const std::string& senderDir, const EntryIdentity& mail) {
  SharedFile f = dir.OpenShared(dir.MakeUserPath(senderDir, kSentListName), kOpenReadWrite);
  if (!f.ok()) return IsGone(f.status());
  std::vector<uint8_t> bytes;
  Status s = f.ReadAll(bytes, kMaxListFileBytes);
  for (size_t off = 0; s.ok() && off + kListRecordSize <= bytes.size(); off += kListRecordSize) {
    auto rec = std::span<const uint8_t, kListRecordSize>(bytes.data() + off, kListRecordSize);
    if (EntryIdentity::Of(rec) == mail) {
      const uint8_t status = kSentDeletedByRecipient;
      s = f.WriteAt(int64_t(off), std::span<const uint8_t>(&status, 1));
      break;
    }
  }
  const Status c = dir.CloseShared(f);
  return s.ok() && c.ok();
}

bool DeleteReceivedFiles(const SharedDir& dir, std::string_view mailbox, int itemNumber) {
  const bool body = DeleteItemFile(dir, mailbox, itemNumber, kPrefixRcv, kExtTxt).ok();
  return DeleteAttachments(dir, mailbox, itemNumber).ok() && body;
}

// Removes the recipient's copy of a sent mail if he has not read it yet;
// false when his list could not be rewritten (said).
bool DeleteRecipientCopy(const SharedDir& dir, const std::string& recipientDir, const EntryIdentity& mail) {
  bool readMeanwhile = false;
  std::vector<ListRecord> dropped;
  Status s = CompactListChoosing(
      dir, dir.MakeUserPath(recipientDir, kReceivedListName),
      [&](const RawListRecords& records) -> std::vector<int> {
        for (size_t i = 0; i < records.size(); ++i) {
          if (!(EntryIdentity::Of(records[i]) == mail)) continue;
          if (ListRecordStatus(records[i]) != 0) {
            readMeanwhile = true;
            return {};
          }
          return {int(i)};
        }
        return {};
      },
      &dropped);
  if (readMeanwhile) {
    dir.prompt().ShowMessage("送信先でメールを読まれたので、削除できませんでした", MessageIcon::kInformation);
    return true;
  }
  if (!IsGone(s)) {
    dir.prompt().ShowMessage(kRecipientCopyNotDeleted, MessageIcon::kWarning);
    return false;
  }
  // Files are deleted only for a copy that was really removed: an item
  // number may be in use again by a newer mail.
  if (s.ok() && !dropped.empty()) DeleteReceivedFiles(dir, recipientDir, mail.itemNumber);
  return true;
}

ItemRemoval RemoveReceived(const SharedDir& dir, std::string_view mailbox, const ListRecord& kept) {
  const bool files = DeleteReceivedFiles(dir, mailbox, kept.itemNumber);
  const std::string sender = PartnerDirectory(kept.partner);
  const bool marked = sender.empty() || MarkSentCopyDeleted(dir, sender, EntryIdentity::Of(kept));
  if (!files) dir.prompt().ShowMessage(kMailFilesNotDeleted, MessageIcon::kWarning);
  if (!marked) dir.prompt().ShowMessage(kSentCopyNotMarked, MessageIcon::kWarning);
  return files && marked ? ItemRemoval::kDone : ItemRemoval::kPartly;
}

ItemRemoval RemoveSent(const SharedDir& dir, std::string_view mailbox, const ListRecord& kept) {
  (void)DeleteItemFile(dir, mailbox, kept.senderSerial, kPrefixSnd, kExtTxt);
  (void)DeleteItemFile(dir, mailbox, kept.senderSerial, kPrefixSfl, kExtLst);
  const std::string recipient = PartnerDirectory(kept.partner);
  if (kept.status == 0 && !recipient.empty() && dir.prompt().AskYesNo("送信先のメールも削除しますか？") &&
      !DeleteRecipientCopy(dir, recipient, EntryIdentity::Of(kept))) {
    return ItemRemoval::kFailed;  // his own copy is gone; the recipient's stays
  }
  return ItemRemoval::kDone;
}

ItemRemoval RemoveGroup(const SharedDir& dir, std::string_view mailbox, const ListRecord& kept) {
  if (DeleteItemFile(dir, mailbox, kept.itemNumber, kPrefixGrp, kExtLst)) return ItemRemoval::kDone;
  dir.prompt().ShowMessage(kGroupMembersNotDeleted, MessageIcon::kWarning);
  return ItemRemoval::kPartly;
}

}  // namespace

const ListDescriptor kReceivedMail = {.fileName = kReceivedListName,
                                      .tabStops = kMailTabStops,
                                      .appendLine = AppendReceivedLine,
                                      .removeItem = RemoveReceived,
                                      .items = &kReceivedCounter};
const ListDescriptor kSentMail = {.fileName = kSentListName,
                                  .tabStops = kMailTabStops,
                                  .appendLine = AppendSentLine,
                                  .removeItem = RemoveSent,
                                  .items = &kSentCounter};
const ListDescriptor kGroups = {.fileName = kGroupListName,
                                .appendLine = AppendGroupLine,
                                .removeItem = RemoveGroup,
                                .items = &kGroupCounter};

const ListDescriptor& MailList(int type) { return type == kListSent ? kSentMail : kReceivedMail; }

void AppendReceivedStatus(std::string& line, int status) {
  if (status == 0) line += Texts().unread;
}

void AppendMailColumns(std::string& line, const ListRecord& rec) {
  line += '\t';
  AppendMonthDayTime(line, rec.date, ' ');
  line += '\t';
  AppendNameColumn(line, rec.name);
  line += '\t';
  AppendTitle(line, rec);
}

}  // namespace yoriai
