/*
 * Writes the log of who read a post and when, searches it for one reader, and joins it with the
 * user registry for the read check. Records are matched to users by number alone. AppendReadLog
 * adds a record without looking for an earlier one, so a caller that wants one per reader has to
 * ask ReadLogHas first; where a reader has several, the check shows the first in the file.
 */
#include "bbs/ReadLog.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "bbs/PostCounter.h"
#include "platform/Cp932.h"
#include "platform/OneLineText.h"
#include "store/ItemName.h"
#include "store/ListDelete.h"
#include "store/RecordField.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

std::string LogPath(const SharedDir& dir, std::string_view board, int serial) {
  return MakeItemPath(dir, board, serial, kPrefixBbs, kExtChk);
}

// "%0*d" of `value`, as printf writes it: a check of 999 users writes six
// of these a line, where printf's own cost would be most of the check's.
void AppendPadded(std::string& out, int value, int width) {
  char digits[16];
  // Widened before the sign is turned, because the lowest int has no positive counterpart in an
  // int.
  const int64_t magnitude = value < 0 ? -int64_t(value) : value;
  char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  if (value < 0) {
    out += '-';
    // The sign takes one place of the width: -5 at width 4 becomes "-005".
    --width;
  }
  // A number longer than its width is written whole. Without the max, the negative count would
  // become a huge size_t.
  out.append(size_t(std::max<ptrdiff_t>(0, width - (end - digits))), '0')
      .append(digits, size_t(end - digits));
}

// With the full year, as the status entry and the calendar show dates (the
// record keeps years since 1900): "YYYY/MM/DD hh:mm:ss".
void AppendCheckTime(std::string& out, const DateTime& t) {
  // The record's year 100 is written as 2000, and its month 0 as 01.
  AppendPadded(out, t.year + 1900, 4);
  for (const auto& [separator, value] :
       {std::pair{'/', t.mon + 1}, {'/', t.mday}, {' ', t.hour}, {':', t.min}, {':', t.sec}}) {
    out += separator;
    AppendPadded(out, value, 2);
  }
}

}  // namespace

std::array<uint8_t, kReadLogRecordSize> EncodeReadLogRecord(const ReadLogEntry& entry) {
  // The braces zero the whole record, which leaves bytes 9 to 31 at zero as the format wants.
  std::array<uint8_t, kReadLogRecordSize> rec{};
  PutInt16(rec, 0, entry.reader);
  PutInt16(rec, 2, entry.when.year);
  rec[4] = uint8_t(entry.when.mon);
  rec[5] = uint8_t(entry.when.mday);
  rec[6] = uint8_t(entry.when.hour);
  rec[7] = uint8_t(entry.when.min);
  rec[8] = uint8_t(entry.when.sec);
  return rec;
}

ReadLogEntry DecodeReadLogRecord(std::span<const uint8_t, kReadLogRecordSize> record) {
  ReadLogEntry e;
  e.reader = GetInt16(record, 0);
  e.when.year = GetInt16(record, 2);
  e.when.mon = record[4];
  e.when.mday = record[5];
  e.when.hour = record[6];
  e.when.min = record[7];
  e.when.sec = record[8];
  return e;
}

Status AppendReadLog(const SharedDir& dir, std::string_view board, int serial, const ReadLogEntry& entry) {
  return dir.AppendRecord(LogPath(dir, board, serial), EncodeReadLogRecord(entry));
}

Status ReadLogHas(const SharedDir& dir, std::string_view board, int serial, int reader, bool& has) {
  has = false;
  SharedFile f = dir.OpenShared(LogPath(dir, board, serial), kOpenRead);
  // No log means that nobody has read the post, which is an answer and not a failure.
  if (!f.ok()) return IsGone(f.status()) ? Status::Ok() : f.status();
  std::vector<uint8_t> log;
  const Status read = f.ReadAll(log);
  (void)dir.CloseShared(f);
  // A failed read skips the search, so `has` stays false. An incomplete record at the end is
  // passed over here, while ReadCheckLines refuses such a log.
  for (size_t off = 0; read && off + kReadLogRecordSize <= log.size(); off += kReadLogRecordSize) {
    if (GetInt16(std::span<const uint8_t>(log).subspan(off, 2), 0) == reader) {
      has = true;
      break;
    }
  }
  return read;
}

Status ReadCheckLines(const SharedDir& dir, std::string_view board, int serial,
                      std::vector<std::string>& lines) {
  lines.clear();
  std::vector<UserRecord> users;
  if (Status s = ReadUserRegistry(dir, users); !s.ok()) {
    dir.prompt().ShowMessage(SjisToUtf8Lossy(s.path), MessageIcon::kWarning);
    return s;
  }
  // The log is read once: the dialog shows it as it was when opened.
  const std::string logPath = LogPath(dir, board, serial);
  SharedFile f = dir.OpenShared(logPath, kOpenRead);
  std::vector<uint8_t> log;
  if (f.ok()) {
    const Status read = f.ReadAll(log);
    (void)dir.CloseShared(f);
    if (!read) {
      dir.prompt().ShowMessage("ファイルの入力に失敗しました", MessageIcon::kWarning);
      return read;
    }
    if (log.size() % kReadLogRecordSize != 0) {
      dir.prompt().ShowMessage("ファイルの形式が違います", MessageIcon::kWarning);
      return Status::Fail(kDosGeneralFailure, logPath);
    }
  }
  // One pass over the log: each reader's first record, by reader.
  std::unordered_map<int, size_t> firstOf(log.size() / kReadLogRecordSize);
  // Runs from the last record to the first, so that an earlier record overwrites a later one of
  // the same reader. With records of reader 5 at offsets 0 and 64, the map holds 64 first and ends
  // with 0. This also spares a search of the log for each user.
  for (size_t off = log.size(); off >= kReadLogRecordSize;) {
    off -= kReadLogRecordSize;
    firstOf[GetInt16(std::span<const uint8_t>(log).subspan(off, 2), 0)] = off;
  }
  // The lines are Shift-JIS and this source is not, so the word is converted once, ahead of the
  // loop.
  const std::string unread = Utf8ToSjis("未読").value();
  lines.reserve(users.size());
  for (const UserRecord& u : users) {
    // A damaged registry's name stays in its column.
    std::string line = MarkControlCharacters(u.name);
    line += '\t';
    if (const auto at = firstOf.find(u.number); at == firstOf.end()) {
      line += unread;
    } else {
      AppendCheckTime(line, DecodeReadLogRecord(
                                std::span<const uint8_t>(log).subspan(at->second).first<kReadLogRecordSize>())
                                .when);
    }
    lines.push_back(std::move(line));
  }
  return Status::Ok();
}

}  // namespace yoriai
