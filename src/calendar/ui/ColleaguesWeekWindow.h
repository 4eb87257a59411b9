#pragma once
// The colleagues' week: one row per person, one column per day of a week
// (Sunday to Saturday), each schedule in its day's cell with its times.
// Read only. A list that cannot be read shows what was wrong in its row.
// Opened from the calendar (予定表) and from the board's person row; one
// window at a time, a new opening shows the new persons in it.
//
// Controls: 1320 the week view (Home this week, Up the week before, Down
// the week after, as the calendar's week view moves), 2 終了, 1321 "<"
// the week before, 1322 ">" the week after, 1323 今週, 1324 選択 (the
// persons, from the registry or a mail group as a whole). The person
// chooser: 1330 the registered users (several may be selected), 1331 the
// current user's mail groups, 1 OK, 2 ｷｬﾝｾﾙ.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "calendar/ColleaguesWeek.h"

namespace yoriai::ui {

enum ColleaguesWeekControl : int {
  kColleaguesView = 1320,
  kColleaguesPrevWeek = 1321,
  kColleaguesNextWeek = 1322,
  kColleaguesThisWeek = 1323,
  kColleaguesChoose = 1324,
  kColleaguesUserList = 1330,
  kColleaguesGroupCombo = 1331,
};

// The grid (1320): a header row with the days, then a row per person
// with his name and a cell per day.
class ColleaguesWeekView final : public QWidget {
 public:
  explicit ColleaguesWeekView(QWidget* parent);
  void Show(std::vector<ColleagueWeek> weeks, const DateTime& sunday);
  const std::vector<ColleagueWeek>& weeks() const { return weeks_; }
  const DateTime& sunday() const { return sunday_; }

  std::function<void(int)> moveWeeks;  // by -1 or +1 week; 0 to this week

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int HeaderHeight() const;
  int MinimumRowHeight() const;
  int NameWidth() const;

  std::vector<ColleagueWeek> weeks_;
  DateTime sunday_;
};

// Opens (or shows again) the colleagues' week of `persons` (every
// registered user when empty) on the week holding `day`.
QWidget* OpenColleaguesWeek(QWidget* owner, std::vector<Colleague> persons, const DateTime& day);

// The week of the registered user `numberText` with the current user's
// own below it, on this week (the board's 予定表).
QWidget* OpenPersonWeek(QWidget* owner, const std::string& numberText);

// The person chooser, modal: true with `persons` set to the selection.
bool ChooseColleagues(QWidget* owner, std::vector<Colleague>& persons);

}  // namespace yoriai::ui
