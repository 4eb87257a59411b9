#include "calendar/ScheduleChanges.h"

#include <algorithm>

#include "calendar/CalendarDate.h"
#include "store/ListCompaction.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

std::string ListPath(const SharedDir& dir, int owner) {
  return dir.MakeUserPath(ScheduleDirectory(UserNumberText(owner)), kScheduleListName);
}

// The record the user saw: the one at its index while that still has its
// identity, else the first that has it; -1 when none has.
int FindShown(const RawListRecords& records, const ShownSchedule& shown) {
  auto same = [&](size_t i) { return EntryIdentity::Of(records[i]) == shown.identity; };
  if (shown.index >= 0 && size_t(shown.index) < records.size() && same(size_t(shown.index)))
    return shown.index;
  for (size_t i = 0; i < records.size(); ++i) {
    if (same(i)) return int(i);
  }
  return -1;
}

}  // namespace

bool EndsBeforeStart(const DateTime& start, const DateTime& end) {
  if (DateKey(start) != DateKey(end)) return DateKey(end) < DateKey(start);
  return end.hour * 60 + end.min < start.hour * 60 + start.min;
}

std::string ScheduleEntryProblem(const ScheduleEntry& entry) {
  if (entry.title.empty()) return kScheduleNoTitle;
  if (entry.title.size() > kScheduleTitleMaxBytes) return kScheduleTitleTooLong;
  if (EndsBeforeStart(entry.start, entry.end)) return kScheduleEndsBeforeStart;
  return {};
}

Status ReplaceSchedule(const SharedDir& dir, const ShownSchedule& shown, const ScheduleEntry& entry) {
  const std::string path = ListPath(dir, entry.owner);
  SharedFile f = dir.OpenShared(path, kOpenReadWrite);
  if (!f.ok()) return f.status();
  std::vector<uint8_t> bytes;
  Status s = f.ReadAll(bytes);
  if (s.ok()) {
    bytes.resize(bytes.size() - bytes.size() % kListRecordSize);  // a tail a writer left when it died
    const int index = FindShown(RawListRecords(bytes), shown);
    if (index < 0) {
      s = Status::Fail(kDosFileNotFound, path);
    } else {
      uint8_t* at = bytes.data() + size_t(index) * kListRecordSize;
      const ListRecord old = DecodeListRecord(std::span<const uint8_t, kListRecordSize>(at, kListRecordSize));
      const auto record = EncodeListRecord(MakeScheduleRecord(entry, old.itemNumber, old.date));
      std::copy(record.begin(), record.end(), at);
      s = dir.ReplaceFile(f.path(), bytes);
    }
  }
  // The old file is unlinked once the rename is done and nothing was
  // written through it, so a failed close of it loses nothing.
  (void)dir.CloseShared(f);
  return s;
}

Status DeleteSchedule(const SharedDir& dir, int owner, const ShownSchedule& shown) {
  const std::string path = ListPath(dir, owner);
  std::vector<ListRecord> dropped;
  Status s = CompactListChoosing(
      dir, path,
      [&](const RawListRecords& records) -> std::vector<int> {
        const int index = FindShown(records, shown);
        return index < 0 ? std::vector<int>{} : std::vector<int>{index};
      },
      &dropped);
  if (s.ok() && dropped.empty()) s = Status::Fail(kDosFileNotFound, path);
  return s;
}

}  // namespace yoriai
