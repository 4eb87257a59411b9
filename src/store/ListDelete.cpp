#include "store/ListDelete.h"

#include <algorithm>

#include "store/AttachmentRecord.h"
#include "store/ItemName.h"
#include "store/ListCompaction.h"

namespace yoriai {
namespace {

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
  if (!s.ok() && !IsGone(s)) {
    dir.prompt().ShowMessage(kDeleteFailed, MessageIcon::kWarning);
    return Removal::kFailed;
  }
  if (!s.ok() || dropped.empty()) return Removal::kGone;
  removed = std::move(dropped.front());
  return Removal::kRemoved;
}

Removal DeleteOne(const SharedDir& dir, std::string_view directory, const ListDescriptor& list, int lineCount,
                  int line, const EntryIdentity& shown) {
  if (!list.removeItem) return Removal::kGone;
  ListRecord kept;
  const Removal removal =
      RemoveShown(dir, dir.MakeUserPath(directory, list.fileName), lineCount - line - 1, shown, kept);
  if (removal != Removal::kRemoved) return removal;
  switch (list.removeItem(dir, directory, kept)) {
    case ItemRemoval::kDone:
      return Removal::kRemoved;
    case ItemRemoval::kPartly:
      return Removal::kPartly;
    case ItemRemoval::kFailed:
      return Removal::kFailed;
  }
  return Removal::kRemoved;
}

// What a deletion tells its caller: a failure names the list.
Status Outcome(const SharedDir& dir, std::string_view directory, const ListDescriptor& list,
               Removal removal) {
  if (removal == Removal::kRemoved || removal == Removal::kGone) return Status::Ok();
  return Status::Fail(kDosGeneralFailure, dir.MakeUserPath(directory, list.fileName));
}

}  // namespace

bool IsGone(const Status& s) { return s.ok() || s.dos == kDosFileNotFound || s.dos == kDosPathNotFound; }

Status DeleteItemFile(const SharedDir& dir, std::string_view directory, int number, std::string_view prefix,
                      std::string_view ext) {
  Status s = dir.DeleteShared(MakeItemPath(dir, directory, number, prefix, ext), kOpenByStat);
  return IsGone(s) ? Status::Ok() : s;
}

Status DeleteAttachments(const SharedDir& dir, std::string_view directory, int itemNumber) {
  const std::string listPath = MakeItemPath(dir, directory, itemNumber, kPrefixFil, kExtLst);
  SharedFile f = dir.OpenShared(listPath, kOpenRead | kOpenByStat);
  if (!f.ok()) return IsGone(f.status()) ? Status::Ok() : f.status();
  std::vector<uint8_t> bytes;
  const Status read = f.ReadAll(bytes);
  (void)dir.CloseShared(f);  // closed first: deleting it needs the exclusive lock
  if (!read) return read;
  Status first;  // the first file that stays
  for (size_t off = 0; off + kAttachmentRecordSize <= bytes.size(); off += kAttachmentRecordSize) {
    auto rec = std::span<const uint8_t>(bytes.data() + off, kAttachmentRecordSize);
    if (auto name = StoredAttachmentName(rec, directory)) {
      Status s = dir.DeleteShared(dir.MakeUserPath(directory, *name));
      if (first && !IsGone(s)) first = s;
    }
  }
  if (!first) return first;
  // The list goes last: while a copy is left, it names it.
  Status s = dir.DeleteShared(listPath);
  return IsGone(s) ? Status::Ok() : s;
}

Status DeleteEntry(const SharedDir& dir, std::string_view directory, const ListDescriptor& list,
                   int lineCount, int line, const EntryIdentity& shown, bool& removed) {
  const Removal removal = DeleteOne(dir, directory, list, lineCount, line, shown);
  removed = removal == Removal::kRemoved || removal == Removal::kPartly;
  return Outcome(dir, directory, list, removal);
}

Status DeleteMarkedEntries(const SharedDir& dir, std::string_view directory, const ListDescriptor& list,
                           const std::vector<ListLine>& lines, const std::vector<int>& selected) {
  int count = int(lines.size());
  Status first;  // the first entry not wholly deleted
  for (int i = count - 1; i >= 0; --i) {
    if (std::find(selected.begin(), selected.end(), i) == selected.end()) continue;
    const Removal removal = DeleteOne(dir, directory, list, count, i, lines[size_t(i)].identity);
    if (first) first = Outcome(dir, directory, list, removal);
    --count;
  }
  return first;
}

}  // namespace yoriai
