#pragma once
// The calendar window (YraCale): the calendar view, under it in the month
// view the day list (1148) of the schedules that cover the displayed day,
// and a column of buttons: 終了, the year and month moves <<, >>, <, >,
// the views 月間 and 週間, and 行先, the status entry for the displayed day
// (enabled from today on). One at a time; placement section "Cale".
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "ui/FeatureWindow.h"

namespace yoriai::ui {

class CalendarMonthView;

// Opens the status entry of the current user for a day (`year` as 2026,
// `month` 1-12), modal and owned by `parent`. The program connects it to
// the destination board's status entry; unset, 行先 opens nothing.
using StatusEntryOpener = std::function<void(QWidget* parent, int year, int month, int day)>;
void SetStatusEntryOpener(StatusEntryOpener opener);

class CalendarWindow : public FeatureWindow {
  Q_OBJECT
 public:
  CalendarWindow();

  CalendarMonthView* view() const { return view_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QPushButton* AddButton(const char* text, int id);
  void RunCommand(int id);
  void SetMode(int mode);
  void Layout();
  void FillDayList();
  void ListAll();

  CalendarMonthView* view_;
  QListWidget* dayList_;
  QPushButton* statusButton_ = nullptr;
  int unit_ = 20;  // the control unit: height of a button row
};

}  // namespace yoriai::ui
