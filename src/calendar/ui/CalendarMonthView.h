#pragma once
// The calendar view (control 1203): draws the displayed month as a grid of
// six weeks or the displayed week as seven rows, with the user's schedules
// in them, and turns clicks, double-clicks and keys into moves of the
// displayed date (calendar/CalendarView.h holds the rules). Clicks and
// keys that land on no day beep.
//
// The schedule list is looked at again whenever the view changes and when
// the window is activated, so schedules another copy added show up; it is
// read only when the file changed, and the shown month's or week's
// schedules are placed once per change, not at each paint. A damaged list
// is reported once until it reads cleanly again.
#include <QWidget>
#include <vector>

#include "calendar/CalendarView.h"
#include "calendar/ScheduleRecord.h"
#include "store/ListRecord.h"

namespace yoriai::ui {

class CalendarMonthView : public QWidget {
  Q_OBJECT
 public:
  explicit CalendarMonthView(QWidget* parent);

  const CalendarView& state() const { return state_; }
  const ScheduleList& schedules() const { return list_; }

  // A button command: 1199-1202 move by year or month, 1204 and 1205
  // switch the mode.
  void RunCommand(int id);
  // Displayed date becomes `day` (also a test's way to a fixed date).
  void ShowDay(const DateTime& day);
  // Rereads the schedule list and redraws.
  void Refresh();

 signals:
  // The displayed date or the schedules changed: the day list follows.
  void changed();
  // A double-click or Enter on a day asks for a new schedule on the
  // displayed day...
  void dayEntered();
  // ...and any double-click then asks the window to list every schedule.
  void listAllRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool week() const { return state_.mode() == kCalendarWeek; }
  int LeftMargin() const { return week() ? 20 : 0; }
  int TopMargin() const { return week() ? 30 : 50; }
  // One pixel is kept for the outline of the last column and row, which
  // is drawn just past their cells.
  int CellWidth() const { return (width() - LeftMargin() - 1) / 7; }
  int CellHeight() const { return (height() - TopMargin() - 1) / (week() ? kWeekRows : kMonthRows); }
  QRect MonthCellRect(int row, int column) const;
  QRect WeekRowRect(int row) const;

  // Selects the day at a point; false (after a beep) when there is none.
  bool ClickAt(QPoint point);
  // Whether a point lies on a day, without changing anything.
  bool OnDay(QPoint point) const;
  QPoint CellPoint(const GridCell& cell) const;

  void PaintTitle(QPainter& painter, int bandBottom);
  void PaintMonth(QPainter& painter);
  void PaintWeek(QPainter& painter);

  CalendarView state_;
  ScheduleList list_;
  std::vector<PlacedSchedule> placed_;  // the shown schedules, by start
  bool damaged_ = false;                // the last reading met a damaged list
};

}  // namespace yoriai::ui
