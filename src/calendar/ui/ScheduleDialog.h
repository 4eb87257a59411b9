#pragma once
// The schedule dialog: a schedule's title (at most 50 bytes), start and
// end date and time. Entering (登録, from a day of the calendar) appends a
// new schedule to the current user's list; changing (変更, from a line of
// the day list) writes the changed schedule in the old one's place. ｷｬﾝｾﾙ
// closes at once; Escape and the close box ask first. A refusal (no
// title, an end before the start) or a failed write is told and the dialog
// stays open with what was typed.
//
// Controls: 1310 title, 1311 start date, 1312 start time, 1313 end date,
// 1314 end time, 1 登録 or 変更 (the default), 2 ｷｬﾝｾﾙ.
#include <QWidget>

#include "calendar/ScheduleChanges.h"

namespace yoriai::ui {

enum ScheduleDialogControl : int {
  kScheduleTitleEdit = 1310,
  kScheduleStartDate = 1311,
  kScheduleStartTime = 1312,
  kScheduleEndDate = 1313,
  kScheduleEndTime = 1314,
};

// A new schedule on `day`, from 9:00 to 10:00. True when it was written.
bool EnterSchedule(QWidget* owner, const DateTime& day);
// Changes the schedule `old` that a list showed as `shown`. True when the
// change was written.
bool ChangeSchedule(QWidget* owner, const ListRecord& old, const ShownSchedule& shown);

}  // namespace yoriai::ui
