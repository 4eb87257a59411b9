#include "board/StatusFiles.h"

#include <cstdio>

#include "platform/Cp932.h"
#include "store/WholeFile.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

std::string DatedFileName(Date date) {
  char name[32];
  std::snprintf(name, sizeof name, "%04d%02d%02d.yra", int(date.year()), unsigned(date.month()),
                unsigned(date.day()));
  return std::string(kDatedStatusDirName) + "\\" + name;
}

Date Today(const SharedDir& dir) { return LocalDate(dir.env().Now()); }

BoardRecord EmptyRecord(const std::string& personName) {
  BoardRecord r;
  r.name = personName;
  return r;
}

struct Reading {
  bool opened = false, missing = false, whole = false;
  time_t mtime = 0;
};

// The record at `path` under a shared hold; `out` is set only from a whole one.
Reading ReadWholeRecord(const SharedDir& dir, const std::string& path, BoardRecord& out) {
  Reading r;
  SharedFile f = dir.OpenShared(path, kOpenRead);
  if (!f.ok()) {
    r.missing = f.status().dos == kDosFileNotFound;
    return r;
  }
  std::array<uint8_t, kBoardRecordSize> bytes{};
  r.opened = true;
  int64_t got = 0;
  r.whole = f.ReadAt(0, bytes, got).ok() && got == int64_t(kBoardRecordSize);
  (void)f.ModTime(r.mtime);  // 0, long past, when it cannot be told
  (void)dir.CloseShared(f);
  if (r.whole) out = DecodeBoardRecord(bytes);
  return r;
}

// Under bord.yra's hold (`held`, whose bytes are `content`): when it is
// empty, not a whole record or written before today, today's dated file, a
// whole record, becomes its content. True when it did.
bool TakeAdvanceStatus(const SharedDir& dir, const std::string& numberText, Date today,
                       const SharedFile& held, std::vector<uint8_t>& content) {
  time_t written = 0;  // long past when it cannot be told
  (void)held.ModTime(written);
  if (content.size() == kBoardRecordSize && !(LocalDate(written) < today)) return false;
  SharedFile dated = dir.OpenShared(DatedStatusPath(dir, numberText, today), kOpenRead);
  if (!dated.ok()) return false;
  std::vector<uint8_t> bytes(kBoardRecordSize);
  // A damaged advance entry is left where it is for a look.
  int64_t got = 0;
  const bool whole = dated.ReadAt(0, bytes, got).ok() && got == int64_t(kBoardRecordSize);
  (void)dir.CloseShared(dated);
  if (whole) content = std::move(bytes);
  return whole;
}

}  // namespace

Date LocalDate(time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return Date{std::chrono::year(local.tm_year + 1900), std::chrono::month(unsigned(local.tm_mon + 1)),
              std::chrono::day(unsigned(local.tm_mday))};
}

std::string WeekdayName(Date date) {
  static const char* const kNames[] = {"日曜", "月曜", "火曜", "水曜", "木曜", "金曜", "土曜"};
  return ProgramTextSjis(kNames[std::chrono::weekday(std::chrono::sys_days(date)).c_encoding()]);
}

std::string StatusFilePath(const SharedDir& dir, const std::string& numberText, Date date, Date today) {
  return dir.MakeUserPath(numberText, date == today ? std::string(kStatusFileName) : DatedFileName(date));
}

std::string DatedStatusPath(const SharedDir& dir, const std::string& numberText, Date date) {
  return dir.MakeUserPath(numberText, DatedFileName(date));
}

bool LoadBoardRecord(const SharedDir& dir, const std::string& numberText, const std::string& personName,
                     Date date, BoardRecord& out) {
  out = EmptyRecord(personName);
  if (!IsUserNumberText(numberText)) return false;
  if (date == Today(dir)) {
    if (ReadCurrentStatus(dir, numberText, out)) return true;
    out = EmptyRecord(personName);
    return false;
  }
  // A read makes no directory: only a dated status written makes DST.
  return ReadWholeRecord(dir, DatedStatusPath(dir, numberText, date), out).whole;
}

bool ReadCurrentStatus(const SharedDir& dir, const std::string& numberText, BoardRecord& out) {
  if (!IsUserNumberText(numberText)) return false;
  const Date today = Today(dir);
  Reading r = ReadWholeRecord(dir, dir.MakeUserPath(numberText, kStatusFileName), out);
  const bool mayPromote = r.missing || (r.opened && (!r.whole || LocalDate(r.mtime) < today));
  if (mayPromote && dir.FileExists(DatedStatusPath(dir, numberText, today))) {
    // The promotion decides again under the hold: another copy may have
    // promoted or entered a status since.
    (void)ChangeBoardRecord(dir, numberText, {}, today, nullptr);
    r = ReadWholeRecord(dir, dir.MakeUserPath(numberText, kStatusFileName), out);
  }
  return r.whole;
}

bool ChangeBoardRecord(const SharedDir& dir, const std::string& numberText, const std::string& personName,
                       Date date, const std::function<void(BoardRecord&)>& change) {
  const Date today = Today(dir);
  // A number text from a damaged file never names a path outside its directory.
  const std::string path = IsUserNumberText(numberText) ? StatusFilePath(dir, numberText, date, today)
                                                        : dir.MakeNetPath(numberText);
  auto fail = [&](const char* format) {
    dir.prompt().ShowMessage(path + " " + format, MessageIcon::kWarning);
    return false;
  };
  if (!IsUserNumberText(numberText)) return fail("ファイルを保存できません。");
  if (date != today) (void)dir.MakeDirectory(dir.MakeUserPath(numberText, kDatedStatusDirName));
  bool promoted = false;
  bool opened = false;
  const Status s = UpdateWholeFile(
      dir, path, int64_t(kBoardRecordSize), [&](const SharedFile& held, std::vector<uint8_t>& content) {
        opened = true;
        if (date == today) promoted = TakeAdvanceStatus(dir, numberText, today, held, content);
        // Without a change only a promotion is written.
        if (!change) return promoted;
        BoardRecord r = EmptyRecord(personName);
        if (content.size() == kBoardRecordSize) {
          r = DecodeBoardRecord(std::span<const uint8_t, kBoardRecordSize>(content.data(), kBoardRecordSize));
        }
        change(r);
        const auto bytes = EncodeBoardRecord(r);
        content.assign(bytes.begin(), bytes.end());
        return true;
      });
  if (!opened) return fail("ファイルを保存できません。");
  if (!s.ok()) return fail("ファイルへの書き込み時にエラーが発生しました。");
  if (promoted) {
    // Promoted: a dated file left behind is not promoted again (bord.yra is
    // today's now), but it is told.
    const std::string dated = DatedStatusPath(dir, numberText, today);
    if (Status d = dir.DeleteShared(dated); !d.ok() && d.dos != kDosFileNotFound) {
      dir.prompt().ShowMessage(dated + " ファイルを削除できません。", MessageIcon::kWarning);
    }
  }
  return true;
}

bool SaveBoardRecord(const SharedDir& dir, const std::string& numberText, Date date,
                     const BoardRecord& record) {
  return ChangeBoardRecord(dir, numberText, record.name, date, [&](BoardRecord& r) { r = record; });
}

void StampBoardRecord(BoardRecord& record, const std::string& writerName, time_t now) {
  record.writer = writerName;
  record.written = WrittenAt(now);
}

bool MarkPresent(const SharedDir& dir, const std::string& numberText, const std::string& personName,
                 const std::string& writerName) {
  return ChangeBoardRecord(dir, numberText, personName, Today(dir), [&](BoardRecord& r) {
    r.destination = ProgramTextSjis("在席");
    r.freeText.clear();
    r.returnTime = {};
    StampBoardRecord(r, writerName, dir.env().Now());
  });
}

}  // namespace yoriai
