#include "bbs/ReadLog.h"

#include <cstdio>
#include <optional>

#include "platform/Cp932.h"
#include "platform/OneLineText.h"
#include "store/ItemName.h"
#include "store/RecordField.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

std::string LogPath(const SharedDir& dir, std::string_view board, int serial) {
  return MakeItemPath(dir, board, serial, kPrefixBbs, kExtChk);
}

// With the full year, as the status entry and the calendar show dates (the
// record keeps years since 1900).
std::string CheckTime(const DateTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year + 1900, t.mon + 1, t.mday, t.hour,
                t.min, t.sec);
  return text;
}

}  // namespace

std::array<uint8_t, kReadLogRecordSize> EncodeReadLogRecord(const ReadLogEntry& entry) {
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

bool ReadLogHas(const SharedDir& dir, std::string_view board, int serial, int reader) {
  SharedFile f = dir.OpenShared(LogPath(dir, board, serial), kOpenRead);
  if (!f.ok()) return false;
  std::vector<uint8_t> log;
  const bool read = f.ReadAll(log).ok();
  (void)dir.CloseShared(f);
  for (size_t off = 0; read && off + kReadLogRecordSize <= log.size(); off += kReadLogRecordSize) {
    if (GetInt16(std::span<const uint8_t>(log).subspan(off, 2), 0) == reader) return true;
  }
  return false;
}

std::vector<std::string> ReadCheckLines(const SharedDir& dir, std::string_view board, int serial,
                                        bool* complete) {
  std::vector<std::string> lines;
  bool ignored;
  bool& whole = complete ? *complete : ignored;
  whole = false;
  std::vector<UserRecord> users;
  if (Status s = ReadUserRegistry(dir, users); !s.ok()) {
    dir.prompt().ShowMessage(SjisToUtf8Lossy(s.path), MessageIcon::kWarning);
    return lines;
  }
  // The log is read once: the dialog shows it as it was when opened.
  SharedFile f = dir.OpenShared(LogPath(dir, board, serial), kOpenRead);
  std::vector<uint8_t> log;
  if (f.ok()) {
    const bool read = f.ReadAll(log).ok();
    (void)dir.CloseShared(f);
    if (!read) {
      dir.prompt().ShowMessage("ファイルの入力に失敗しました", MessageIcon::kWarning);
      return lines;
    }
    if (log.size() % kReadLogRecordSize != 0) {
      dir.prompt().ShowMessage("ファイルの形式が違います", MessageIcon::kWarning);
      return lines;
    }
  }
  const std::string unread = Utf8ToSjis("未読").value();
  for (const UserRecord& u : users) {
    std::optional<ReadLogEntry> first;
    for (size_t off = 0; off < log.size() && !first; off += kReadLogRecordSize) {
      ReadLogEntry e = DecodeReadLogRecord(
          std::span<const uint8_t, kReadLogRecordSize>(log.data() + off, kReadLogRecordSize));
      if (e.reader == u.number) first = e;
    }
    // A damaged registry's name stays in its column.
    lines.push_back(MarkControlCharacters(u.name) + "\t" + (first ? CheckTime(first->when) : unread));
  }
  whole = true;
  return lines;
}

}  // namespace yoriai
