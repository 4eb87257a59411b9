/*
 * Frames the calendar view with a column of command buttons and, in the month view, a list of
 * schedules below it. Buttons and the view's signals meet in RunCommand, which opens the dialogs
 * or passes the command on to the view. Each refresh of the view emits changed(), which fills the
 * list with the displayed day's schedules; listing all of them lasts only until the next refresh.
 * The list's rows are tied to records by `shown_`, whose indices hold only for the list as last
 * read.
 */
#include "calendar/ui/CalendarWindow.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>

#include "calendar/CalendarDate.h"
#include "calendar/CalendarView.h"
#include "calendar/ScheduleChanges.h"
#include "calendar/ScheduleList.h"
#include "calendar/ui/CalendarMonthView.h"
#include "calendar/ui/ColleaguesWeekWindow.h"
#include "calendar/ui/ScheduleDialog.h"
#include "store/ListFile.h"
#include "ui/MessageBox.h"
#include "ui/OwnedNet.h"
#include "ui/QtText.h"
#include "ui/TabStops.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

constexpr int kCloseId = 2;
constexpr int kStatusEntryId = 1228;
constexpr int kEnterId = 1300;
constexpr int kChangeId = 1301;
constexpr int kDeleteId = 1302;
constexpr int kColleaguesId = 1303;

// The width a button needs to show its whole text.
int TextWidth(const QPushButton* button) {
  return button->fontMetrics().horizontalAdvance(button->text()) +
         button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
}

}  // namespace

CalendarWindow::CalendarWindow(StatusEntryForDay enterStatus)
    : FeatureWindow(Feature::kCale, "Cale", QSize(500, 300)), enterStatus_(std::move(enterStatus)) {
  view_ = new CalendarMonthView(this);
  AddButton("終了", kCloseId)->setDefault(true);
  AddButton("<<", kCalendarPrevYear);
  AddButton(">>", kCalendarNextYear);
  // The height of a button row becomes the unit from which the column's width, the button
  // positions and the minimum height are worked out.
  unit_ = ControlRowHeight(AddButton("<", kCalendarPrevMonth));
  AddButton(">", kCalendarNextMonth);
  AddButton("月間", kCalendarMonth);
  AddButton("週間", kCalendarWeek);
  statusButton_ = AddButton("行先", kStatusEntryId);
  AddButton("登録", kEnterId);
  AddButton("変更", kChangeId);
  AddButton("削除", kDeleteId);
  AddButton("予定表", kColleaguesId);
  dayList_ = new QListWidget(this);
  SetControlId(dayList_, 1148);
  dayList_->setAccessibleName("予定");
  SetTabStops(dayList_, kSchedules.tabStops);
  // Has to follow the last AddButton, as it measures the buttons that exist by now.
  FitButtonColumn();
  // The lowest button starts 12 units below 60 and is one unit high, with a margin of 10: a unit
  // of 30 needs 460.
  setMinimumSize(550, std::max(400, 60 + 13 * unit_ + 10));  // never shorter than the button column
  connect(view_, &CalendarMonthView::changed, this, &CalendarWindow::FillDayList);
  connect(view_, &CalendarMonthView::dayEntered, this, [this] { RunCommand(kEnterId); });
  connect(view_, &CalendarMonthView::listAllRequested, this, &CalendarWindow::ListAll);
  connect(dayList_, &QListWidget::itemSelectionChanged, this, &CalendarWindow::EnableLineButtons);
  connect(dayList_, &QListWidget::itemDoubleClicked, this, [this] { RunCommand(kChangeId); });
  // The signals must be connected before this, because the first filling of the day list comes
  // from the changed() it emits.
  view_->Refresh();
  Layout();
  view_->setFocus();
}

QPushButton* CalendarWindow::AddButton(const char* text, int id) {
  auto* button = new QPushButton(QString::fromUtf8(text), this);
  SetControlId(button, id);
  button->setFocusPolicy(Qt::NoFocus);  // the keys belong to the view
  connect(button, &QPushButton::clicked, this, [this, id] { RunCommand(id); });
  return button;
}

// Two units wide, or wider where a text needs it: the half-width buttons
// (<< >> < >) share a row, two to the column.
void CalendarWindow::FitButtonColumn() {
  column_ = 2 * unit_;
  for (QPushButton* b : findChildren<QPushButton*>()) {
    // The control id is read back from the object name.
    const int id = b->objectName().toInt();
    const bool half = id == kCalendarPrevYear || id == kCalendarNextYear || id == kCalendarPrevMonth ||
                      id == kCalendarNextMonth;
    // A half-width button counts double, since it gets only half the column: with a unit of 24 the
    // column starts at 48, and a "<<" needing 30 widens it to 60.
    column_ = std::max(column_, half ? 2 * TextWidth(b) : TextWidth(b));
  }
}

void CalendarWindow::RunCommand(int id) {
  switch (id) {
    case kCloseId:
      close();
      return;
    case kCalendarMonth:
    case kCalendarWeek:
      SetMode(id);
      return;
    case kStatusEntryId: {
      const DateTime& d = view_->state().displayed();
      // Asked again with the present time, as the button was enabled or disabled at the last
      // refresh and the day may have changed since.
      if (view_->state().StatusEntryEnabled(LocalDateTime(App().net.env().Now()))) {
        enterStatus_(this, QDate(1900 + d.year, d.mon + 1, d.mday));
      }
      view_->setFocus();
      // Setting the mode it already has refreshes the view and lays the window out again.
      SetMode(view_->state().mode());
      return;
    }
    case kEnterId:
      if (EnterSchedule(this, view_->state().displayed())) view_->Refresh();
      view_->setFocus();
      return;
    case kChangeId:
    case kDeleteId:
      ChangeSelected(id == kDeleteId);
      return;
    case kColleaguesId:
      OpenColleaguesWeek(this, {}, view_->state().displayed());
      return;
    default:
      view_->RunCommand(id);
      view_->setFocus();
  }
}

// Afterwards the list is read again, also when nothing was written
// (another copy may have changed it): the day list shows the day's
// schedules, the list of every schedule all of them.
void CalendarWindow::ChangeSelected(bool deleting) {
  const int row = dayList_->currentRow();
  // The current row can be -1, and a current item need not be selected, so both are tested before
  // `shown_` is indexed.
  if (row < 0 || size_t(row) >= shown_.size() || !dayList_->currentItem()->isSelected()) return;
  const ScheduleList& records = view_->schedules();
  const int i = shown_[size_t(row)];
  const ListRecord old = records.Record(i);  // the records are read again while the dialog is open
  // Records count from the newest, positions in the file from the oldest: of 10 records, index 2
  // stands at position 7.
  const ShownSchedule shown = ShownSchedule::Of(old, records.size() - 1 - i);
  if (!deleting) {
    (void)ChangeSchedule(this, old, shown);
  } else if (AskOkCancel(this, "削除しますか？")) {
    Status s;
    {
      // The inner block ends the wait cursor's life before a warning can open.
      WaitCursor wait;
      s = DeleteSchedule(App().net, App().state.userNumber, shown);
    }
    if (!s.ok()) {
      ShowWarning(this, s.dos == kDosFileNotFound ? QString::fromUtf8(kScheduleGone)
                                                  : "予定を削除できませんでした\n" + FromLocalPath(s.path));
    }
  }
  // Kept beforehand, because the refresh fills the day list and clears `listingAll_`.
  const bool all = listingAll_;
  view_->Refresh();
  if (all) ListAll();
  view_->setFocus();
}

// `shown_` and the rows are replaced together, so row n always stands for record shown_[n]. The
// order given must come from the list the view holds now.
void CalendarWindow::ShowLines(std::vector<int> order) {
  shown_ = std::move(order);
  dayList_->clear();
  for (int i : shown_) dayList_->addItem(FromSjis(ScheduleLine(view_->schedules().Record(i))));
  EnableLineButtons();
}

void CalendarWindow::EnableLineButtons() {
  // The list is hidden in the week view, where a line still selected must not be changed or
  // deleted unseen.
  const bool line = dayList_->isVisible() && dayList_->currentItem() && dayList_->currentItem()->isSelected();
  for (int id : {kChangeId, kDeleteId}) Control<QPushButton>(this, id)->setEnabled(line);
}

void CalendarWindow::SetMode(int mode) {
  // The view takes the mode first, as Layout reads it back to share out the height.
  view_->RunCommand(mode);
  Layout();
  view_->setFocus();
}

// Buttons in a column at the right, the view at the left, and in the
// month view the day list under it.
void CalendarWindow::Layout() {
  const int cx = width(), cy = height(), h = unit_, w = column_, x = cx - w - 10;
  struct Place {
    int id, left, top, width;
  } const places[] = {
      {kCloseId, x, 10, w},
      {kCalendarPrevYear, x, 60, w / 2},
      {kCalendarNextYear, x + w / 2, 60, w - w / 2},
      {kCalendarPrevMonth, x, 60 + h, w / 2},
      {kCalendarNextMonth, x + w / 2, 60 + h, w - w / 2},
      {kCalendarMonth, x, 60 + 3 * h, w},
      {kCalendarWeek, x, 60 + 4 * h, w},
      {kStatusEntryId, x, 60 + 6 * h, w},
      {kEnterId, x, 60 + 8 * h, w},
      {kChangeId, x, 60 + 9 * h, w},
      {kDeleteId, x, 60 + 10 * h, w},
      {kColleaguesId, x, 60 + 12 * h, w},
  };
  for (const Place& p : places) Control<QPushButton>(this, p.id)->setGeometry(p.left, p.top, p.width, h);
  const int viewWidth = cx - w - 30;
  const bool month = view_->state().mode() == kCalendarMonth;
  // At a height of 430 the month view gets 300, and the list starts at 320 and is 100 high, which
  // leaves 10 at the bottom.
  const int monthHeight = (cy - 30) * 3 / 4;
  view_->setGeometry(10, 10, viewWidth, month ? monthHeight : cy - 20);
  dayList_->setGeometry(10, monthHeight + 20, viewWidth, cy - monthHeight - 30);
  dayList_->setVisible(month);
  // Comes after setVisible, since the buttons depend on whether the list is visible.
  EnableLineButtons();
}

// Runs on every changed() from the view, so moving the date or activating the window also ends a
// listing of all schedules.
void CalendarWindow::FillDayList() {
  const CalendarView& state = view_->state();
  listingAll_ = false;
  ShowLines(DayListOrder(view_->schedules(), DateKey(state.displayed())));
  statusButton_->setEnabled(state.StatusEntryEnabled(LocalDateTime(App().net.env().Now())));
}

void CalendarWindow::ListAll() {
  listingAll_ = true;
  ShowLines(AllSchedulesOrder(view_->schedules()));
}

void CalendarWindow::resizeEvent(QResizeEvent* event) {
  FeatureWindow::resizeEvent(event);
  Layout();
}

void CalendarWindow::changeEvent(QEvent* event) {
  FeatureWindow::changeEvent(event);
  // The event also comes when the window loses activation; only gaining it rereads the list.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) view_->Refresh();
}

// Beeps for a press on the bare window, such as in the gaps between the buttons.
void CalendarWindow::mousePressEvent(QMouseEvent*) { QApplication::beep(); }

}  // namespace yoriai::ui
