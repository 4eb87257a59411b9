#include "board/StatusFiles.h"

#include <cstdio>

#include "platform/Cp932.h"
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
  const Date today = Today(dir);
  if (date != today) (void)dir.MakeDirectory(dir.MakeUserPath(numberText, kDatedStatusDirName));
  SharedFile f = dir.OpenShared(StatusFilePath(dir, numberText, date, today), kOpenRead);
  if (!f.ok()) return false;
  std::array<uint8_t, kBoardRecordSize> bytes{};
  const bool whole = f.ReadAt(0, bytes) == int64_t(kBoardRecordSize);
  (void)dir.CloseShared(f);
  if (!whole) return false;
  out = DecodeBoardRecord(bytes);
  return true;
}

bool SaveBoardRecord(const SharedDir& dir, const std::string& numberText, Date date,
                     const BoardRecord& record) {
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
  SharedFile f = dir.OpenShared(path, kOpenCreate | kOpenWrite);
  if (!f.ok()) return fail("ファイルを保存できません。");
  const auto bytes = EncodeBoardRecord(record);
  const Status written = f.WriteAt(0, bytes);
  const Status closed = dir.CloseShared(f);
  if (!written.ok() || !closed.ok()) return fail("ファイルへの書き込み時にエラーが発生しました。");
  return true;
}

void StampBoardRecord(BoardRecord& record, const std::string& writerName, time_t now) {
  record.writer = writerName;
  record.written = WrittenAt(now);
}

bool MarkPresent(const SharedDir& dir, const std::string& numberText, const std::string& personName,
                 const std::string& writerName) {
  const Date today = Today(dir);
  BoardRecord r;
  (void)LoadBoardRecord(dir, numberText, personName, today, r);
  r.destination = ProgramTextSjis("在席");
  r.freeText.clear();
  r.returnTime = {};
  StampBoardRecord(r, writerName, dir.env().Now());
  return SaveBoardRecord(dir, numberText, today, r);
}

}  // namespace yoriai
