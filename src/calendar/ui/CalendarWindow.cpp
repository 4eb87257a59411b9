#include "calendar/ui/CalendarWindow.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

#include "calendar/CalendarDate.h"
#include "calendar/CalendarView.h"
#include "calendar/ui/CalendarMonthView.h"
#include "store/ListFile.h"
#include "ui/QtText.h"
#include "ui/TabStops.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

constexpr int kCloseId = 2;
constexpr int kStatusEntryId = 1228;

StatusEntryOpener& Opener() {
  static StatusEntryOpener opener;
  return opener;
}

void ShowLines(QListWidget* list, const std::vector<std::string>& lines) {
  list->clear();
  for (const auto& line : lines) list->addItem(FromSjis(line));
}

}  // namespace

void SetStatusEntryOpener(StatusEntryOpener opener) { Opener() = std::move(opener); }

CalendarWindow::CalendarWindow() : FeatureWindow(Feature::kCale, "Cale", QSize(500, 300)) {
  view_ = new CalendarMonthView(this);
  AddButton("終了", kCloseId)->setDefault(true);
  AddButton("<<", kCalendarPrevYear);
  AddButton(">>", kCalendarNextYear);
  unit_ = ControlRowHeight(AddButton("<", kCalendarPrevMonth));
  AddButton(">", kCalendarNextMonth);
  AddButton("月間", kCalendarMonth);
  AddButton("週間", kCalendarWeek);
  statusButton_ = AddButton("行先", kStatusEntryId);
  dayList_ = new QListWidget(this);
  SetControlId(dayList_, 1148);
  SetTabStops(dayList_, ListTabStops(kListSchedules));
  setMinimumSize(550, 400);
  connect(view_, &CalendarMonthView::changed, this, &CalendarWindow::FillDayList);
  connect(view_, &CalendarMonthView::listAllRequested, this, &CalendarWindow::ListAll);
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

void CalendarWindow::RunCommand(int id) {
  switch (id) {
    case kCloseId: close(); return;
    case kCalendarMonth:
    case kCalendarWeek: SetMode(id); return;
    case kStatusEntryId: {
      const DateTime& d = view_->state().displayed();
      if (Opener() && view_->state().StatusEntryEnabled(LocalDateTime(App().net.env().Now()))) {
        Opener()(this, 1900 + d.year, d.mon + 1, d.mday);
      }
      view_->setFocus();
      SetMode(view_->state().mode());
      return;
    }
    default: view_->RunCommand(id); view_->setFocus();
  }
}

void CalendarWindow::SetMode(int mode) {
  view_->RunCommand(mode);
  Layout();
  view_->setFocus();
}

// Buttons in a column at the right, the view at the left, and in the
// month view the day list under it.
void CalendarWindow::Layout() {
  const int cx = width(), cy = height(), h = unit_, x = cx - 2 * h - 10;
  struct Place {
    int id, left, top, width;
  } const places[] = {
      {kCloseId, x, 10, 2 * h},
      {kCalendarPrevYear, x, 60, h},
      {kCalendarNextYear, x + h, 60, h},
      {kCalendarPrevMonth, x, 60 + h, h},
      {kCalendarNextMonth, x + h, 60 + h, h},
      {kCalendarMonth, x, 60 + 3 * h, 2 * h},
      {kCalendarWeek, x, 60 + 4 * h, 2 * h},
      {kStatusEntryId, x, 60 + 6 * h, 2 * h},
  };
  for (const Place& p : places) Control<QPushButton>(this, p.id)->setGeometry(p.left, p.top, p.width, h);
  const int viewWidth = cx - 2 * h - 30;
  const bool month = view_->state().mode() == kCalendarMonth;
  const int monthHeight = (cy - 30) * 3 / 4;
  view_->setGeometry(10, 10, viewWidth, month ? monthHeight : cy - 20);
  dayList_->setGeometry(10, monthHeight + 20, viewWidth, cy - monthHeight - 30);
  dayList_->setVisible(month);
}

void CalendarWindow::FillDayList() {
  const CalendarView& state = view_->state();
  ShowLines(dayList_, DayListLines(view_->schedules(), DateKey(state.displayed())));
  statusButton_->setEnabled(state.StatusEntryEnabled(LocalDateTime(App().net.env().Now())));
}

void CalendarWindow::ListAll() { ShowLines(dayList_, AllScheduleLines(view_->schedules())); }

void CalendarWindow::resizeEvent(QResizeEvent* event) {
  FeatureWindow::resizeEvent(event);
  Layout();
}

void CalendarWindow::changeEvent(QEvent* event) {
  FeatureWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) view_->Refresh();
}

void CalendarWindow::mousePressEvent(QMouseEvent*) { QApplication::beep(); }

}  // namespace yoriai::ui
