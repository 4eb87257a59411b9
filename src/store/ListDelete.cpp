#include "store/ListDelete.h"

#include <algorithm>

#include "store/AttachmentRecord.h"
#include "store/ItemName.h"
#include "store/ListCompaction.h"
#include "store/RecordField.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

constexpr int kSentDeletedByRecipient = 2;

// The mailbox directory a partner number read from a record names, or
// empty when it is not a user number.
std::string PartnerDirectory(int partner) {
  return partner >= 1 && partner <= kMaxUserNumber ? UserNumberText(partner) : std::string();
}

bool Gone(const Status& s) { return s.ok() || s.dos == kDosFileNotFound || s.dos == kDosPathNotFound; }

// True when the file is gone (also when it was missing).
bool DeleteItemFile(const SharedDir& dir, std::string_view directory, int number, int prefix, int ext) {
  return Gone(dir.DeleteShared(MakeItemPath(dir, directory, number, prefix, ext)));
}

// kPartly: the record is removed, some of the rest was not done (said).
enum class Removal { kRemoved, kPartly, kGone, kFailed };

// Removes the record the user saw: the one at `index` when it still has
// the identity, else the first that has it. The removed record, as it was
// under the lock, goes to `removed`. A list that cannot be rewritten is
// said (kDeleteFailed) and keeps the record.
Removal RemoveShown(const SharedDir& dir, const std::string& listPath, int index, const EntryIdentity& shown,
                    ListRecord& removed) {
  std::vector<ListRecord> dropped;
  Status s = CompactListChoosing(
      dir, listPath,
      [&](const RawListRecords& records) -> std::vector<int> {
        auto same = [&](size_t i) { return EntryIdentity::Of(records[i]) == shown; };
        if (index >= 0 && size_t(index) < records.size() && same(size_t(index))) return {index};
        for (size_t i = 0; i < records.size(); ++i) {
          if (same(i)) return {int(i)};
        }
        return {};
      },
      &dropped);
  if (!s.ok() && s.dos != kDosFileNotFound && s.dos != kDosPathNotFound) {
    dir.prompt().ShowMessage(kDeleteFailed, MessageIcon::kWarning);
    return Removal::kFailed;
  }
  if (!s.ok() || dropped.empty()) return Removal::kGone;
  removed = std::move(dropped.front());
  return Removal::kRemoved;
}

// Marks the sender's copy of a received mail "deleted by the recipient",
// under one exclusive open of his sent list; true also when he keeps no
// copy to mark.
bool MarkSentCopyDeleted(const SharedDir& dir, const std::string& senderDir, const EntryIdentity& mail) {
  SharedFile f = dir.OpenShared(dir.MakeUserPath(senderDir, "sndlst.yra"), kOpenReadWrite);
  if (!f.ok()) return Gone(f.status());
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
  const bool body = DeleteItemFile(dir, mailbox, itemNumber, kPrefixRcv, kExtTxt);
  return DeleteAttachments(dir, mailbox, itemNumber) && body;
}

// Removes the recipient's copy of a sent mail if he has not read it yet;
// false when his list could not be rewritten (said).
bool DeleteRecipientCopy(const SharedDir& dir, const std::string& recipientDir, const EntryIdentity& mail) {
  bool readMeanwhile = false;
  std::vector<ListRecord> dropped;
  Status s = CompactListChoosing(
      dir, dir.MakeUserPath(recipientDir, "rcvlst.yra"),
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
  if (!s.ok() && s.dos != kDosFileNotFound && s.dos != kDosPathNotFound) {
    dir.prompt().ShowMessage(kRecipientCopyNotDeleted, MessageIcon::kWarning);
    return false;
  }
  // Files are deleted only for a copy that was really removed: an item
  // number may be in use again by a newer mail.
  if (s.ok() && !dropped.empty()) DeleteReceivedFiles(dir, recipientDir, mail.itemNumber);
  return true;
}

}  // namespace

bool DeleteAttachments(const SharedDir& dir, std::string_view directory, int itemNumber) {
  const std::string listPath = MakeItemPath(dir, directory, itemNumber, kPrefixFil, kExtLst);
  SharedFile f = dir.OpenShared(listPath, kOpenRead);
  if (!f.ok()) return Gone(f.status());
  std::vector<uint8_t> bytes;
  const bool read = f.ReadAll(bytes).ok();
  (void)dir.CloseShared(f);  // closed first: deleting it needs the exclusive lock
  if (!read) return false;
  bool gone = true;
  for (size_t off = 0; off + kAttachmentRecordSize <= bytes.size(); off += kAttachmentRecordSize) {
    auto rec = std::span<const uint8_t>(bytes.data() + off, kAttachmentRecordSize);
    if (auto name = StoredAttachmentName(rec, directory)) {
      gone = Gone(dir.DeleteShared(dir.MakeUserPath(directory, *name))) && gone;
    }
  }
  // The list goes last: while a copy is left, it names it.
  return gone && Gone(dir.DeleteShared(listPath));
}

namespace {

Removal DeleteOne(const SharedDir& dir, const ListContext& context, int type, int lineCount, int line,
                  const EntryIdentity& shown) {
  // Schedules are read only; phone-memo lines are not one per record.
  if (type == kListSchedules || type == kListPhoneMemos || ListFileName(type).empty()) return Removal::kGone;
  const std::string mailbox = UserNumberText(context.user);
  const std::string& directory = type == kListPosts ? context.board : mailbox;
  ListRecord kept;
  const Removal removal =
      RemoveShown(dir, dir.MakeUserPath(directory, ListFileName(type)), lineCount - line - 1, shown, kept);
  if (removal != Removal::kRemoved) return removal;
  const int n = kept.itemNumber;
  const EntryIdentity mail = EntryIdentity::Of(kept);
  switch (type) {
    case kListReceived: {
      const bool files = DeleteReceivedFiles(dir, directory, n);
      const std::string sender = PartnerDirectory(kept.partner);
      const bool marked = sender.empty() || MarkSentCopyDeleted(dir, sender, mail);
      if (!files) dir.prompt().ShowMessage(kMailFilesNotDeleted, MessageIcon::kWarning);
      if (!marked) dir.prompt().ShowMessage(kSentCopyNotMarked, MessageIcon::kWarning);
      if (!files || !marked) return Removal::kPartly;
      break;
    }
    case kListSent: {
      DeleteItemFile(dir, directory, kept.senderSerial, kPrefixSnd, kExtTxt);
      DeleteItemFile(dir, directory, kept.senderSerial, kPrefixSfl, kExtLst);
      const std::string recipient = PartnerDirectory(kept.partner);
      if (kept.status == 0 && !recipient.empty() && dir.prompt().AskYesNo("送信先のメールも削除しますか？") &&
          !DeleteRecipientCopy(dir, recipient, mail)) {
        return Removal::kFailed;  // his own copy is gone; the recipient's stays
      }
      break;
    }
    case kListPosts: {
      const bool body = DeleteItemFile(dir, directory, n, kPrefixBbs, kExtTxt);
      const bool log = DeleteItemFile(dir, directory, n, kPrefixBbs, kExtChk);
      if (!DeleteAttachments(dir, directory, n) || !body || !log) {
        dir.prompt().ShowMessage(kPostFilesNotDeleted, MessageIcon::kWarning);
        return Removal::kPartly;
      }
      break;
    }
    case kListMemos:
      DeleteItemFile(dir, directory, n, kPrefixMem, kExtTxt);
      break;
    case kListGroups:
      if (!DeleteItemFile(dir, directory, n, kPrefixGrp, kExtLst)) {
        dir.prompt().ShowMessage(kGroupMembersNotDeleted, MessageIcon::kWarning);
        return Removal::kPartly;
      }
      break;
  }
  return Removal::kRemoved;
}

}  // namespace

bool DeleteEntry(const SharedDir& dir, const ListContext& context, int type, int lineCount, int line,
                 const EntryIdentity& shown) {
  const Removal removal = DeleteOne(dir, context, type, lineCount, line, shown);
  return removal == Removal::kRemoved || removal == Removal::kPartly;
}

bool DeleteMarkedEntries(const SharedDir& dir, const ListContext& context, int type,
                         const std::vector<ListLine>& lines, const std::vector<int>& selected) {
  int count = int(lines.size());
  bool written = true;
  for (int i = count - 1; i >= 0; --i) {
    if (std::find(selected.begin(), selected.end(), i) == selected.end()) continue;
    const Removal removal = DeleteOne(dir, context, type, count, i, lines[size_t(i)].identity);
    written = removal != Removal::kFailed && removal != Removal::kPartly && written;
    --count;
  }
  return written;
}

}  // namespace yoriai
