#pragma once
// The calendar window (YraCale): the calendar view, under it in the month
// view the day list (1148) of the schedules that cover the displayed day,
// and a column of buttons: 終了, the year and month moves <<, >>, <, >,
// the views 月間 and 週間, 行先, the status entry for the displayed day
// (enabled from today on), 登録 (1300, a new schedule on the displayed
// day, as a double-click or Enter on a day), 変更 and 削除 (1301, 1302,
// the schedule selected in the day list) and 予定表 (1303, the
// colleagues' week). One at a time; placement section "Cale".
#include <QDate>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <vector>

#include "ui/FeatureWindow.h"

namespace yoriai::ui {

class CalendarMonthView;

// The status entry of the current user for `day`, modal and owned by
// `owner`: the destination board's, which builds on the calendar (its
// 予定表), so the program hands it in.
using StatusEntryForDay = std::function<void(QWidget* owner, QDate day)>;

class CalendarWindow : public FeatureWindow {
  Q_OBJECT
 public:
  explicit CalendarWindow(StatusEntryForDay enterStatus);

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
  void FitButtonColumn();
  void FillDayList();
  void ListAll();
  // Shows the lines of the schedules at `order` (indexes of the view's records).
  void ShowLines(std::vector<int> order);
  void EnableLineButtons();
  void ChangeSelected(bool deleting);

  CalendarMonthView* view_;
  QListWidget* dayList_;
  std::vector<int> shown_;   // the record of each line of the day list
  bool listingAll_ = false;  // the list shows every schedule, not the day's
  StatusEntryForDay enterStatus_;
  QPushButton* statusButton_ = nullptr;
  int unit_ = 20;    // the control unit: height of a button row
  int column_ = 40;  // width of the button column
};

}  // namespace yoriai::ui
