/*
 * Builds schedule records, appends them to a user's list and reads the list back. Appending works
 * under one open of the file: the list is read to draw a free serial, then the record goes in
 * after the last whole one. Reading keeps what the file looked like beforehand, so that a later
 * call can skip the work while nothing has changed.
 */
#include "calendar/ScheduleRecord.h"

#include <set>

#include "calendar/CalendarDate.h"
#include "store/ItemCounter.h"
#include "store/ListFile.h"
#include "store/Scramble.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

// Start and end keep the date and the time of day only.
DateTime ScheduleTime(const DateTime& d) { return DateTime{0, d.min, d.hour, d.mday, d.mon, d.year}; }

// Starts after the highest valid serial in the file and wraps round to gaps: with 9999 as the
// maximum, a list holding 1, 2 and 9999 gives 3. Returns 0 when none is free.
int NextFreeSerial(const std::vector<uint8_t>& bytes) {
  std::set<int> used;
  int last = 0;
  for (size_t off = 0; off + kListRecordSize <= bytes.size(); off += kListRecordSize) {
    const ListRecord rec =
        DecodeListRecord(std::span<const uint8_t, kListRecordSize>(bytes.data() + off, kListRecordSize));
    used.insert(rec.itemNumber);
    if (rec.itemNumber >= 1 && rec.itemNumber <= kMaxSerial) last = std::max(last, rec.itemNumber);
  }
  for (int i = 1; i <= kMaxSerial; ++i) {
    const int serial = (last + i - 1) % kMaxSerial + 1;
    if (!used.count(serial)) return serial;
  }
  return 0;
}

}  // namespace

std::string ScheduleDirectory(std::string_view userText) {
  return std::string(userText) + "\\" + kScheduleDirectoryName;
}

ListRecord MakeScheduleRecord(const ScheduleEntry& entry, int serial, const DateTime& entered) {
  ListRecord r;
  r.kind = kScheduleKind;
  r.flags = entry.plain ? 0 : kScheduleScrambled;
  r.partner = entry.owner;
  r.name = entry.ownerName;
  r.senderSerial = serial;
  r.itemNumber = serial;
  r.date = entered;
  r.title = entry.title;
  // Scrambles the record's copy, not the entry. The flag set above must agree with this, as it
  // tells how the title is stored.
  if (!entry.plain) ScrambleText(r.title, kScrambleShift);
  r.start = ScheduleTime(entry.start);
  r.end = ScheduleTime(entry.end);
  return r;
}

// `serial` is set only once the record is written and the file closed without error; after a
// failure it stays 0.
Status AppendSchedule(const SharedDir& dir, const ScheduleEntry& entry, int& serial) {
  serial = 0;
  const std::string path =
      dir.MakeUserPath(ScheduleDirectory(UserNumberText(entry.owner)), kScheduleListName);
  SharedFile f = dir.OpenCreatingDirectory(path, kOpenOrCreate);
  if (!f.ok()) return f.status();
  std::vector<uint8_t> bytes;
  Status status = f.ReadAll(bytes);
  const int drawn = status.ok() ? NextFreeSerial(bytes) : 0;
  if (status.ok() && drawn == 0) status = Status::Fail(kDosGeneralFailure, path);
  if (status.ok()) {
    const auto record = EncodeListRecord(MakeScheduleRecord(entry, drawn, LocalDateTime(dir.env().Now())));
    // A tail that is not a whole record was left by a writer that died.
    const int64_t end = int64_t(bytes.size() - bytes.size() % kListRecordSize);
    // The incomplete tail goes first, so that the new record starts on a record boundary.
    status = end != int64_t(bytes.size()) ? f.Truncate(end) : Status::Ok();
    if (status.ok()) status = f.WriteAt(end, record);
    // Takes back a partly written record, leaving only the whole ones from before.
    if (!status.ok()) (void)f.Truncate(end);
  }
  Status closed = dir.CloseShared(f);
  if (status.ok()) status = closed;
  if (status.ok()) serial = drawn;
  return status;
}

ScheduleList::Seen ScheduleList::Look(const SharedDir& dir, const std::string& path) {
  Seen seen;
  int err = 0;
  seen.exists = dir.env().Stat(dir.Resolve(path), seen.id, err) == 0;
  return seen;
}

Status ScheduleList::Read(const SharedDir& dir, std::string_view userText) {
  const std::string path = dir.MakeUserPath(ScheduleDirectory(userText), kScheduleListName);
  // Looked at before reading: a change during the reading shows next time.
  const Seen seen = Look(dir, path);
  // Forgotten before the read, so that after a failure ReadIfChanged reads again instead of
  // trusting old bytes.
  whole_.reset();
  if (!ReadListBytes(dir, path, bytes_)) return Status::Fail(kDosGeneralFailure, path);
  whole_ = seen;
  return Status::Ok();
}

Status ScheduleList::ReadIfChanged(const SharedDir& dir, std::string_view userText) {
  // `whole_` is set only after a successful read, so an empty one leads to a read whatever the
  // file looks like.
  if (whole_ && *whole_ == Look(dir, dir.MakeUserPath(ScheduleDirectory(userText), kScheduleListName))) {
    return Status::Ok();
  }
  return Read(dir, userText);
}

// Takes the two numbers straight from the raw record without decoding all of it; the one at offset
// 4 comes first in the pair.
std::pair<int, int> ScheduleList::StartClock(int i) const {
  return {GetInt16(Raw(i), kScheduleStartOffset + 4), GetInt16(Raw(i), kScheduleStartOffset + 2)};
}

// Uses a fresh list, so the file is read on each call, and the caller's earlier contents are
// cleared even when that fails.
Status ReadSchedules(const SharedDir& dir, std::string_view userText, std::vector<ListRecord>& newestFirst) {
  ScheduleList list;
  Status s = list.Read(dir, userText);
  newestFirst.clear();
  newestFirst.reserve(size_t(list.size()));
  for (int i = 0; i < list.size(); ++i) newestFirst.push_back(list.Record(i));
  return s;
}

}  // namespace yoriai
