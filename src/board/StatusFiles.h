#pragma once
// The status files of a person's mailbox directory: bord.yra holds the
// current status, DST\YYYYMMDD.yra one entered in advance for that day.
// Which of them a date names depends on today: today's date means
// bord.yra, any other the dated file.
#include <chrono>
#include <ctime>
#include <functional>
#include <string>

#include "board/BoardRecord.h"
#include "store/SharedDir.h"

namespace yoriai {

using Date = std::chrono::year_month_day;

constexpr const char* kStatusFileName = "bord.yra";
constexpr const char* kDatedStatusDirName = "DST";

// The local date of `when`.
Date LocalDate(time_t when);
// The weekday name of the caption ("日曜" to "土曜", Shift-JIS).
std::string WeekdayName(Date date);

// Path of the status file for `date` seen from `today`.
std::string StatusFilePath(const SharedDir& dir, const std::string& numberText, Date date, Date today);

// Path of the dated status file for `date`.
std::string DatedStatusPath(const SharedDir& dir, const std::string& numberText, Date date);

// Reads the person's status for `date` (today from the clock). False when
// the file cannot be opened or is not a whole record; `out` is then all
// zero but for the person's display name. Nothing is created: a missing
// DST directory is a missing file. Today's status is read as
// ReadCurrentStatus reads it, promoting one entered in advance.
bool LoadBoardRecord(const SharedDir& dir, const std::string& numberText, const std::string& personName,
                     Date date, BoardRecord& out);

// Reads the person's current status (bord.yra), first promoting
// DST\<today>.yra, a whole record, over a bord.yra that is missing, not a
// whole record or written before today: under bord.yra's hold, so a status
// entered meanwhile is never replaced; the dated file goes once it took
// bord.yra's place. A promotion that fails is told (ChangeBoardRecord) and
// the status is read as it was. False when there is no whole bord.yra.
bool ReadCurrentStatus(const SharedDir& dir, const std::string& numberText, BoardRecord& out);

// Changes the person's status for `date` in one exclusive hold of its file:
// the record as stored (today's after the promotion above; a missing or
// damaged one all zero but for `personName`) goes through `change`, and the
// result replaces the file (store/WholeFile.h), so a writer that waited for
// the hold changes what this one wrote and a failure or a crash leaves the
// old status whole. False after telling the prompt
// "<path> ファイルを保存できません。" (the file cannot be opened) or
// "<path> ファイルへの書き込み時にエラーが発生しました。". Without a
// `change` only today's promotion is done (and told the same way when it
// fails); a promoted dated file that cannot be removed says
// "<path> ファイルを削除できません。".
bool ChangeBoardRecord(const SharedDir& dir, const std::string& numberText, const std::string& personName,
                       Date date, const std::function<void(BoardRecord&)>& change);

// Writes `record` as the status for `date` (ChangeBoardRecord replacing it whole).
bool SaveBoardRecord(const SharedDir& dir, const std::string& numberText, Date date,
                     const BoardRecord& record);

// Sets the writer and the time written.
void StampBoardRecord(BoardRecord& record, const std::string& writerName, time_t now);

// The quick present action: today's status of the person becomes "在席"
// with no free text and return time 0:00, written now by `writerName`.
bool MarkPresent(const SharedDir& dir, const std::string& numberText, const std::string& personName,
                 const std::string& writerName);

}  // namespace yoriai
