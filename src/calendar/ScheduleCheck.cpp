/*
 * Goes through the mailboxes and has the shared FileChecker examine each schedule list record by
 * record, adding the schedule's own checks in a callback. Problems gather in the checker and are
 * handed over at the end.
 */
#include "calendar/ScheduleCheck.h"

#include "calendar/ScheduleRecord.h"
#include "store/RecordField.h"

namespace yoriai {

std::vector<FileProblem> CheckScheduleFiles(const SharedDir& dir) {
  FileChecker c(dir);
  for (const std::string& box : c.Mailboxes()) {
    const std::string sch = c.Find(box, "sch");
    // A user without a schedule directory or list is no problem.
    if (sch.empty()) continue;
    const std::string rel = c.Find(sch, kScheduleListName);
    if (rel.empty()) continue;
    c.CheckListRecords(rel, kScheduleKind, [&](std::span<const uint8_t> rec, size_t i) {
      c.CheckTitle(rel, rec, i);
      if (GetInt16(rec, 36) != GetInt16(rec, 38)) {
        c.Report(rel, FileChecker::Format("二つの番号が違います（レコード %lld）", (long long)i));
      }
      c.CheckDateTime(rel, rec, 152, "開始", i);
      c.CheckDateTime(rel, rec, 170, "終了", i);
    });
  }
  return c.Take();
}

}  // namespace yoriai
