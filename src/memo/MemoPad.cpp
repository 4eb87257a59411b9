#include "memo/MemoPad.h"

#include <algorithm>
#include <vector>

#include "memo/MemoCounter.h"
#include "memo/MemoList.h"
#include "platform/Cp932.h"
#include "store/BodyFile.h"
#include "store/ItemName.h"
#include "store/ListDelete.h"
#include "store/Scramble.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

std::string Mailbox(int owner) { return UserNumberText(owner); }

std::string ScrambledTitle(std::string_view title) {
  std::string text(title.substr(0, SjisPrefixLength(title, kMemoTitleMax)));
  ScrambleText(text, kScrambleShift);
  return text;
}

std::vector<ListRecord> DecodeRecords(const std::vector<uint8_t>& bytes) {
  std::vector<ListRecord> records;
  for (size_t off = 0; off + kListRecordSize <= bytes.size(); off += kListRecordSize) {
    records.push_back(
        DecodeListRecord(std::span<const uint8_t, kListRecordSize>(bytes.data() + off, kListRecordSize)));
  }
  return records;
}

// Index of the record a shown line was made from, -1 when none has its identity.
int FindShown(const std::vector<ListRecord>& records, const ShownMemo& shown) {
  auto same = [&](const ListRecord& r) { return EntryIdentity::Of(r) == shown.identity; };
  const int64_t at = SelectedRecordOffset(shown.lineCount, shown.line);
  const size_t index = at < 0 ? records.size() : size_t(at / int64_t(kListRecordSize));
  if (index < records.size() && same(records[index])) return int(index);
  auto it = std::find_if(records.begin(), records.end(), same);
  return it == records.end() ? -1 : int(it - records.begin());
}

std::string ListPath(const SharedDir& dir, int owner) {
  return dir.MakeUserPath(Mailbox(owner), kMemoListName);
}

// The records of the list under a shared lock; a missing list is empty.
Status ReadMemoList(const SharedDir& dir, int owner, std::vector<ListRecord>& records) {
  records.clear();
  SharedFile f = dir.OpenShared(ListPath(dir, owner), kOpenRead);
  if (!f.ok()) return f.status();
  std::vector<uint8_t> bytes;
  Status s = f.ReadAll(bytes);
  (void)dir.CloseShared(f);
  if (s.ok()) records = DecodeRecords(bytes);
  return s;
}

std::string TextPath(const SharedDir& dir, int owner, int number) {
  return MakeItemPath(dir, Mailbox(owner), number, kPrefixMem, kExtTxt);
}

void SayNotStored(const SharedDir& dir, const Status& s) {
  dir.prompt().ShowMessage(std::string(kMemoNotStored) + "\n" + s.path, MessageIcon::kWarning);
}

}  // namespace

ListRecord MakeMemoRecord(const MemoOwner& owner, int number, std::string_view title,
                          const DateTime& created) {
  ListRecord r;
  r.kind = kMemoKind;
  r.flags = kMemoFlags;
  r.partner = owner.number;
  r.name = owner.name;
  r.senderSerial = number;
  r.itemNumber = number;
  r.date = created;
  r.title = ScrambledTitle(title);
  return r;
}

void SetMemoUpdate(ListRecord& record, std::string_view title, const DateTime& updated) {
  record.flags = kMemoFlags;
  record.title = ScrambledTitle(title);
  EncodeDateTime(updated, record.raw, kMemoUpdatedOffset);
}

DateTime MemoUpdated(const ListRecord& record) { return DecodeDateTime(record.raw, kMemoUpdatedOffset); }

Status AddMemo(const SharedDir& dir, const MemoOwner& owner, std::string_view title, std::string_view text,
               int& number) {
  number = 0;
  if (title.empty()) {
    dir.prompt().ShowMessage(kMemoNoTitle);
    return Status::Fail(kDosGeneralFailure, ListPath(dir, owner.number));
  }
  const std::string mailbox = Mailbox(owner.number);
  // The number is drawn as every item's is: a list that cannot be read (the
  // numbers in use unknown) draws none, and the mailbox is never listed.
  const int drawn = NextItemSerial(dir, mailbox, kMemoCounter);
  if (drawn == 0) {
    const Status s = Status::Fail(kDosGeneralFailure, dir.MakeUserPath(mailbox, kMemoCounter.fileName));
    SayNotStored(dir, s);
    return s;
  }
  // The text goes first, so no copy ever shows the record without it.
  Status s = text.empty() ? Status::Ok() : WriteBodyFile(dir, mailbox, text, drawn, kPrefixMem, kMemoFlags);
  if (s.ok()) {
    const auto bytes = EncodeListRecord(MakeMemoRecord(owner, drawn, title, LocalDateTime(dir.env().Now())));
    s = dir.AppendRecord(ListPath(dir, owner.number), bytes);
  }
  if (!s.ok()) {
    // A memo that was not listed leaves no text, whole or cut.
    if (!text.empty()) (void)dir.DeleteShared(TextPath(dir, owner.number, drawn));
    SayNotStored(dir, s);
    return s;
  }
  number = drawn;
  return s;
}

Status ReadShownMemo(const SharedDir& dir, int owner, const ShownMemo& shown, ListRecord& memo) {
  std::vector<ListRecord> records;
  if (Status s = ReadMemoList(dir, owner, records); !s.ok()) return s;
  const int index = FindShown(records, shown);
  if (index < 0) return Status::Fail(kDosGeneralFailure, ListPath(dir, owner));
  memo = records[size_t(index)];
  return Status::Ok();
}

Status LoadMemoText(const SharedDir& dir, int owner, const ListRecord& memo, BodyView& view) {
  return ShowBodyFile(dir, TextPath(dir, owner, memo.itemNumber), memo.flags, view);
}

Status UpdateMemo(const SharedDir& dir, int owner, const ShownMemo& shown, std::string_view title,
                  std::string_view text) {
  const DateTime now = LocalDateTime(dir.env().Now());
  SharedFile f = dir.OpenShared(ListPath(dir, owner), kOpenReadWrite);
  if (!f.ok()) return f.status();
  std::vector<uint8_t> bytes;
  Status s = f.ReadAll(bytes);
  std::vector<ListRecord> records = DecodeRecords(bytes);
  const int index = s.ok() ? FindShown(records, shown) : -1;
  if (index < 0) {
    (void)dir.CloseShared(f);
    return s.ok() ? Status::Fail(kDosGeneralFailure, ListPath(dir, owner)) : s;
  }
  ListRecord& memo = records[size_t(index)];
  SetMemoUpdate(memo, title, now);
  // The text is replaced first, under the list's hold that orders the
  // memo's changes, then the list with the new record; a text that could
  // not be stored leaves the memo as it was.
  if (!text.empty()) s = ReplaceBodyFile(dir, Mailbox(owner), text, memo.itemNumber, kPrefixMem, kMemoFlags);
  if (s.ok()) {
    // The list too is replaced whole, never rewritten in place.
    const auto encoded = EncodeListRecord(memo);
    std::copy(encoded.begin(), encoded.end(), bytes.begin() + ptrdiff_t(size_t(index) * kListRecordSize));
    s = dir.ReplaceFile(f.path(), bytes);
  }
  (void)dir.CloseShared(f);  // nothing was written through it
  if (!s.ok()) SayNotStored(dir, s);
  return s;
}

Status DeleteMemo(const SharedDir& dir, int owner, const ShownMemo& shown) {
  bool removed = false;
  (void)DeleteEntry(dir, Mailbox(owner), kMemos, shown.lineCount, shown.line, shown.identity, removed);
  if (removed) return Status::Ok();
  // Not removed now: gone already (another copy of the user deleted it),
  // or the list could not be changed (DeleteEntry said so).
  std::vector<ListRecord> records;
  Status s = ReadMemoList(dir, owner, records);
  if (s.ok() && FindShown(records, shown) >= 0) s = Status::Fail(kDosGeneralFailure, ListPath(dir, owner));
  return s;
}

}  // namespace yoriai
