/*
 * One dialog enters new schedules and changes existing ones; whether a shown schedule was handed
 * in decides which. The constructor fills the edits from a record, and Write turns them back into
 * an entry, has it checked and then appends or replaces. Only a successful write ends the dialog
 * with 1, the result both opening functions test for.
 */
#include "calendar/ui/ScheduleDialog.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "calendar/CalendarDate.h"
#include "calendar/ScheduleRecord.h"
#include "ui/AppContext.h"
#include "ui/ComposeDialog.h"
#include "ui/MessageBox.h"
#include "ui/OwnedNet.h"
#include "ui/QtText.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

inline constexpr char kScheduleNotStored[] = "予定を保存できませんでした";

// DateTime counts years from 1900 and months from 0: year 124, month 1, day 29 is 2024/02/29.
// Impossible values give an invalid QDate, which AddTimeRow tests for.
QDate ToQDate(const DateTime& d) { return QDate(1900 + d.year, d.mon + 1, d.mday); }

// The reverse of ToQDate with the time added: 2024/02/29 09:30 becomes {0, 30, 9, 29, 1, 124}.
DateTime FromEdits(const QDateEdit* date, const QTimeEdit* time) {
  const QDate d = date->date();
  const QTime t = time->time();
  return DateTime{0, t.minute(), t.hour(), d.day(), d.month() - 1, d.year() - 1900};
}

class ScheduleDialog final : public ComposeDialog {
 public:
  // `shown` is null for a new schedule.
  ScheduleDialog(QWidget* owner, const ListRecord& schedule, const ShownSchedule* shown)
      : ComposeDialog(owner),
        shown_(shown ? std::optional(*shown) : std::nullopt),
        plain_(shown && StoredPlain(schedule)) {
    setWindowTitle(QString(kCaption) + "　予定");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    title_ = new QLineEdit;
    SetControlId(title_, kScheduleTitleEdit);
    LimitEditText(title_, int(kScheduleTitleMaxBytes));
    // Inserted through the limit: a title a damaged record runs past 50
    // bytes with is cut at a character boundary.
    if (shown) title_->insert(FromSjisOneLine(schedule.PlainTitle()));
    title_->setMinimumWidth(title_->fontMetrics().averageCharWidth() * 52);
    grid->addWidget(PlainLabel("タイトル"), 0, 0);
    grid->addWidget(title_, 0, 1, 1, 2);
    AddTimeRow(grid, 1, "開始", schedule.start, kScheduleStartDate, startDate_, startTime_);
    AddTimeRow(grid, 2, "終了", schedule.end, kScheduleEndDate, endDate_, endTime_);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    layout->addLayout(CenteredOkCancelRow(this, shown ? "変更" : "登録", 2, [this] { Write(); }));
    adjustSize();
    CenterWindow(this);
    title_->setFocus();
  }

 private:
  // The time edit takes the id after the date's, so the enum must keep each such pair together:
  // 1311 and 1312, 1313 and 1314. The edits come back through the reference parameters into the
  // members Write reads.
  void AddTimeRow(QGridLayout* grid, int row, const char* label, const DateTime& at, int dateId,
                  QDateEdit*& date, QTimeEdit*& time) {
    date = new QDateEdit;
    date->setDisplayFormat("yyyy/MM/dd");
    date->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    // A damaged record still opens: an impossible date becomes today, and an impossible time such
    // as 25:00 becomes 0:00.
    date->setDate(ToQDate(at).isValid() ? ToQDate(at) : QDate::currentDate());
    SetControlId(date, dateId);
    time = new QTimeEdit;
    time->setDisplayFormat("HH:mm");
    time->setTime(QTime(at.hour, at.min).isValid() ? QTime(at.hour, at.min) : QTime(0, 0));
    SetControlId(time, dateId + 1);
    grid->addWidget(PlainLabel(label), row, 0);
    grid->addWidget(date, row, 1);
    grid->addWidget(time, row, 2);
  }

  void Write() {
    auto title = EditSjis(title_);
    // Without a converted title nothing is written and the dialog stays open.
    if (!title) return;
    const AppState& state = App().state;
    const ScheduleEntry entry{state.userNumber,
                              state.userName,
                              *title,
                              FromEdits(startDate_, startTime_),
                              FromEdits(endDate_, endTime_),
                              plain_};
    // Checked before the network directory is touched; an empty text means the entry is
    // acceptable.
    if (std::string problem = ScheduleEntryProblem(entry); !problem.empty()) {
      ShowMessage(this, QString::fromUtf8(problem.c_str()));
      return;
    }
    // Declared before `net`, which is made from it, so that it is destroyed after it.
    QtPrompt prompt(this);
    const SharedDir net = NetOwnedBy(prompt);
    Status s;
    {
      // The inner block ends the wait cursor before a message is shown.
      WaitCursor wait;
      if (shown_) {
        s = ReplaceSchedule(net, *shown_, entry);
      } else {
        // AppendSchedule hands back a serial, which is not needed here.
        int serial = 0;
        s = AppendSchedule(net, entry, serial);
      }
    }
    if (s.ok()) {
      done(1);
    } else if (shown_ && s.dos == kDosFileNotFound) {
      // Only a change can find its schedule gone; the same error on a new one gets the general
      // message with the path.
      ShowWarning(this, QString::fromUtf8(kScheduleGone));
    } else {
      ShowWarning(this, QString::fromUtf8(kScheduleNotStored) + "\n" + FromLocalPath(s.path));
    }
  }

  // A copy, so the dialog does not depend on the caller's object.
  std::optional<ShownSchedule> shown_;
  // False for a new schedule; for a change it carries over how the old record was stored.
  bool plain_;
  QLineEdit* title_ = nullptr;
  QDateEdit *startDate_ = nullptr, *endDate_ = nullptr;
  QTimeEdit *startTime_ = nullptr, *endTime_ = nullptr;
};

}  // namespace

bool EnterSchedule(QWidget* owner, const DateTime& day) {
  // A day kept past the end of a shorter month counts as its last day.
  const int mday = std::clamp(day.mday, 1, std::max(1, DaysInMonth(day.year, day.mon)));
  // Only the times matter: with no shown schedule the title edit stays empty. The 31st kept in
  // April opens as April 30, 9:00 to 10:00.
  ListRecord blank;
  blank.start = DateTime{0, 0, 9, mday, day.mon, day.year};
  blank.end = DateTime{0, 0, 10, mday, day.mon, day.year};
  ScheduleDialog dialog(owner, blank, nullptr);
  return dialog.exec() == 1;
}

bool ChangeSchedule(QWidget* owner, const ListRecord& old, const ShownSchedule& shown) {
  ScheduleDialog dialog(owner, old, &shown);
  return dialog.exec() == 1;
}

}  // namespace yoriai::ui
