// The colleagues' week driven by control id: opened from the calendar and
// from the board, persons chosen from the registry or a mail group, moves
// by week, and an unreadable list shown in its row.
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include "GuiTest.h"
#include "ScheduleBytes.h"
#include "board/ui/BoardWindow.h"
#include "calendar/CalendarDate.h"
#include "calendar/ScheduleRecord.h"
#include "calendar/ui/CalendarMonthView.h"
#include "calendar/ui/CalendarWindow.h"
#include "calendar/ui/ColleaguesWeekWindow.h"
#include "mail/Groups.h"
#include "platform/Cp932.h"

namespace yoriai::test {
namespace {

// Seats the user among three colleagues whose lists differ on purpose: user 1 has one meeting,
// user 2 a trip over three days, and user 3 a list that cannot be read.
class ColleaguesWeekTest : public GuiTest {
 protected:
  ColleaguesWeekTest() {
    SeatAmongThreeColleagues();
    // Both schedules lie in the week from Sunday 29 March to Saturday 4 April 2026, so the Tuesday
    // meeting belongs in cell 2 and the trip, Monday to Wednesday, in cells 1 to 3.
    Add(1, Day(2026, 3, 31, 10), Day(2026, 3, 31, 11, 30), "定例会議");
    Add(2, Day(2026, 3, 30, 9), Day(2026, 4, 1, 18), "出張 大阪");
    MakeDirs(office + "/003/sch");
    // User 2's list with its single record takes 256 bytes, so 300 bytes do not make whole
    // records.
    WriteFileBytes(office + "/003/sch/schlst.yra", std::vector<uint8_t>(300, 1));  // damaged
  }
  // Leaves no visible window behind, since View() takes the first one it finds.
  ~ColleaguesWeekTest() override {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
  }
  // A void function of its own because ASSERT_TRUE returns from where it stands, which a
  // constructor does not allow. A failure ends only this call and prints the path concerned.
  void Add(int user, const DateTime& start, const DateTime& end, const char* title) {
    int serial = 0;
    const Status s = AppendSchedule(context->net, {user, "", Sjis(title), start, end}, serial);
    ASSERT_TRUE(s.ok()) << s.path;
  }
  static ui::ColleaguesWeekView* View() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // A closed window can stay in the top-level list until it is deleted, so only a visible one
      // counts.
      if (auto* view = ui::Control<ui::ColleaguesWeekView>(w, ui::kColleaguesView); view && w->isVisible())
        return view;
    }
    return nullptr;
  }
  // The numbers come in row order, so comparing them checks the order of the persons as well as
  // who is shown.
  static std::vector<int> Persons(const ui::ColleaguesWeekView* view) {
    std::vector<int> out;
    for (const ColleagueWeek& week : view->weeks()) out.push_back(week.person.number);
    return out;
  }
  // The cell lines of person row `row`, day by day ("" for an empty day).
  static std::vector<std::string> Cells(const ui::ColleaguesWeekView* view, size_t row) {
    std::vector<std::string> out;
    for (const auto& day : view->weeks()[row].days) {
      std::string cell;
      // Two schedules on one day come out as "first|second". They are turned from Shift_JIS into
      // UTF-8 so that they compare with the literals of this source.
      for (const ListRecord& rec : day)
        cell += std::string(cell.empty() ? "" : "|") +
                SjisToUtf8Lossy(ColleagueCellTimes(rec) + " " + rec.PlainTitle());
      out.push_back(cell);
    }
    return out;
  }
  // Sends the press straight to the target and returns once it is handled, so the view needs no
  // keyboard focus.
  static void Key(QWidget* target, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
  }
};

TEST_F(ColleaguesWeekTest, FromTheCalendarEveryoneSideBySideMovingByWeek) {
  // The cast relies on the factory given here, which makes a CalendarWindow. The calendar's own
  // callback does nothing, as this test does not use it.
  auto* calendar = static_cast<ui::CalendarWindow*>(ui::OpenFeatureWindow(
      ui::Feature::kCale, [] { return new ui::CalendarWindow([](QWidget*, QDate) {}); }));
  // The day shown in the calendar decides the week that opens: Wednesday 1 April leads back to
  // Sunday 29 March.
  calendar->view()->ShowDay(Day(2026, 4, 1));
  ui::Control<QPushButton>(calendar, 1303)->click();
  ui::ColleaguesWeekView* view = View();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->window()->windowTitle(), "予定表 - Yoriai");
  EXPECT_EQ(Persons(view), (std::vector<int>{1, 2, 3}));
  // The key is (year - 1900) * 10000 + month * 100 + day, so 29 March 2026 gives 1260000 + 329.
  EXPECT_EQ(DateKey(view->sunday()), 1260329);
  EXPECT_EQ(Cells(view, 0), (std::vector<std::string>{"", "", "10:00～11:30 定例会議", "", "", "", ""}));
  // The trip is one record, and each day it covers shows the times of the whole trip, not that
  // day's share.
  const std::string trip = "09:00～18:00 出張 大阪";
  EXPECT_EQ(Cells(view, 1), (std::vector<std::string>{"", trip, trip, trip, "", "", ""}));
  EXPECT_EQ(view->weeks()[2].problem, "ファイルの形式が違います");
  EXPECT_TRUE(boxes.empty());  // told in the row, not by a box per reading

  // The buttons and the week view's keys.
  ui::Control<QPushButton>(view->window(), ui::kColleaguesNextWeek)->click();
  EXPECT_EQ(DateKey(view->sunday()), 1260405);
  // The trip ended on 1 April, so user 2 has seven empty cells in the week of 5 April.
  EXPECT_EQ(Cells(view, 1), std::vector<std::string>(7));
  // Up goes back a week at a time: 5 April, 29 March, 22 March.
  Key(view, Qt::Key_Up);
  Key(view, Qt::Key_Up);
  EXPECT_EQ(DateKey(view->sunday()), 1260322);
  Key(view, Qt::Key_Down);
  EXPECT_EQ(DateKey(view->sunday()), 1260329);
  ui::Control<QPushButton>(view->window(), ui::kColleaguesPrevWeek)->click();
  EXPECT_EQ(DateKey(view->sunday()), 1260322);
  Key(view, Qt::Key_Home);
  const DateTime today = LocalDateTime(context->net.env().Now());
  // Home returns to the week of the environment's clock. wday counts from Sunday as 0, so on a
  // Wednesday three days are taken off.
  EXPECT_EQ(DateKey(view->sunday()), DateKey(AddDays(today, -today.wday)));

  // Nothing is ever written to the lists read.
  EXPECT_EQ(ReadFileBytes(office + "/003/sch/schlst.yra").size(), 300u);
  EXPECT_EQ(ReadFileBytes(office + "/002/sch/schlst.yra").size(), 256u);
}

TEST_F(ColleaguesWeekTest, PersonsChosenFromTheRegistryOrAGroup) {
  int group = 0;
  // The group belongs to user 1 but holds only 2 and 3, so choosing it must drop the person shown
  // so far.
  ASSERT_TRUE(CreateGroup(context->net, {1, Sjis("山田")}, Sjis("営業"),
                          {{Sjis("佐藤"), "002", 2}, {Sjis("鈴木"), "003", 3}}, group)
                  .ok());
  ASSERT_NE(group, 0);
  ui::OpenColleaguesWeek(nullptr, {{1, Sjis("山田")}}, Day(2026, 3, 31));
  ui::ColleaguesWeekView* view = View();
  ASSERT_TRUE(view);
  EXPECT_EQ(Persons(view), std::vector<int>{1});

  // Set up before the click, because the dialog is answered while the click is still running; the
  // new rows are checked straight after it.
  WhenDialog([](QDialog* d) {
    auto* users = ui::Control<QListWidget>(d, ui::kColleaguesUserList);
    ASSERT_EQ(users->count(), 3);
    EXPECT_TRUE(users->item(0)->isSelected());  // the persons shown
    auto* groups = ui::Control<QComboBox>(d, ui::kColleaguesGroupCombo);
    ASSERT_EQ(groups->count(), 2);
    EXPECT_EQ(groups->itemText(1), "営業");
    // Emitted by hand because setCurrentIndex alone does not send activated, which Qt keeps for a
    // choice by the user.
    emit groups->activated(1);
    // The group replaces the selection and does not add to it.
    EXPECT_FALSE(users->item(0)->isSelected());
    EXPECT_TRUE(users->item(1)->isSelected() && users->item(2)->isSelected());
    ui::Control<QPushButton>(d, 1)->click();
  });
  ui::Control<QPushButton>(view->window(), ui::kColleaguesChoose)->click();
  EXPECT_EQ(Persons(view), (std::vector<int>{2, 3}));

  // Nobody chosen: told, and the dialog stays.
  WhenDialog([&](QDialog* d) {
    ui::Control<QListWidget>(d, ui::kColleaguesUserList)->clearSelection();
    ui::Control<QPushButton>(d, 1)->click();
    EXPECT_TRUE(d->isVisible());
    // Button 2 closes the dialog that the refused button 1 left open, so the click below can
    // return.
    ui::Control<QPushButton>(d, 2)->click();
  });
  ui::Control<QPushButton>(view->window(), ui::kColleaguesChoose)->click();
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"選択されてません"});
  // The refused choice and the cancel leave the earlier persons in place.
  EXPECT_EQ(Persons(view), (std::vector<int>{2, 3}));
}

TEST_F(ColleaguesWeekTest, FromTheBoardThePersonBesideTheUser) {
  WriteFileBytes(office + "/001/regist.yra", ReadFileBytes(office + "/regist.yra"));  // 山田's board list
  QWidget* board = ui::OpenBoardWindow();
  auto* rows = ui::Control<QListWidget>(board, 1054);
  auto* button = ui::Control<QPushButton>(board, ui::kBoardScheduleButton);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), "予定表");
  int row = -1;
  // Row 0 is passed over, and row stays -1 when no line begins with the name, which the assertion
  // below catches.
  for (int i = 1; i < rows->count(); ++i) {
    if (rows->item(i)->text().startsWith("佐藤")) row = i;
  }
  ASSERT_GT(row, 0);
  rows->setCurrentRow(row);
  ASSERT_TRUE(button->isEnabled());
  button->click();
  ui::ColleaguesWeekView* view = View();
  ASSERT_TRUE(view);
  // The person picked on the board comes first and the user second, not in order of number.
  EXPECT_EQ(Persons(view), (std::vector<int>{2, 1}));
}

// The demo office: four users, each with schedules this week.
class ColleaguesWeekDemoTest : public GuiTest {};

TEST_F(ColleaguesWeekDemoTest, ShowsTheFourDemoUsersSchedules) {
  ASSERT_TRUE(AddDemoOffice(context->net).ok());
  ASSERT_TRUE(AddDemoContent(context->net).ok());
  // This fixture seats nobody, so the user is set here.
  context->state.userNumber = 1;
  context->state.userNumberText = "001";
  // An empty list of persons shows all four demo users. The week comes from the environment's
  // clock, not from a fixed date.
  QWidget* window = ui::OpenColleaguesWeek(nullptr, {}, LocalDateTime(context->net.env().Now()));
  auto* view = ui::Control<ui::ColleaguesWeekView>(window, ui::kColleaguesView);
  ASSERT_EQ(view->weeks().size(), 4u);
  for (const ColleagueWeek& week : view->weeks()) {
    EXPECT_TRUE(week.problem.empty());
    size_t shown = 0;
    // Counts cells, so a schedule over two days counts twice.
    for (const auto& day : week.days) shown += day.size();
    EXPECT_GE(shown, 2u) << week.person.number;
  }
  window->close();
}

}  // namespace
}  // namespace yoriai::test
