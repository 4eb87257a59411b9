// The calendar window driven offscreen by control id: the view's clicks,
// keys and buttons, the day list, 行先 and the placement.
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include "Bytes.h"
#include "GuiTest.h"
#include "calendar/CalendarDate.h"
#include "calendar/ScheduleRecord.h"
#include "calendar/ui/CalendarMonthView.h"
#include "calendar/ui/CalendarWindow.h"

namespace yoriai::test {
namespace {

DateTime Day(int y, int m, int d, int hour = 0, int min = 0) {
  DateTime t{0, min, hour, d, m - 1, y - 1900};
  t.wday = DayOfWeek(t);
  return t;
}

class CalendarWindowTest : public GuiTest {
 protected:
  CalendarWindowTest() {
    context->state.userNumber = 1;
    context->state.userNumberText = "001";
    MakeDirs(office + "/001");
  }
  ~CalendarWindowTest() override { ui::SetStatusEntryOpener(nullptr); }

  void Add(const DateTime& start, const DateTime& end, const char* title) {
    Status s;
    ASSERT_NE(AppendSchedule(context->net, {1, Sjis("山田太郎"), Sjis(title), start, end}, s), 0) << s.path;
  }
  // Opens the window on `day` at 700 x 500.
  ui::CalendarWindow* Open(const DateTime& day) {
    auto* w = static_cast<ui::CalendarWindow*>(
        ui::OpenFeatureWindow(ui::Feature::kCale, [] { return new ui::CalendarWindow; }));
    w->resize(700, 500);
    w->view()->ShowDay(day);
    return w;
  }
  void Mouse(QWidget* target, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
  }
  void Key(QWidget* target, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
  }
  void Press(QWidget* w, int id) { ui::Control<QPushButton>(w, id)->click(); }
  static std::vector<QString> Lines(QWidget* w) {
    std::vector<QString> out;
    auto* list = ui::Control<QListWidget>(w, 1148);
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text());
    return out;
  }
  static int Shown(const ui::CalendarWindow* w) { return DateKey(w->view()->state().displayed()); }
};

TEST_F(CalendarWindowTest, LayoutDayListAndViews) {
  Add(Day(2026, 3, 30, 9), Day(2026, 4, 2, 18), "出張 大阪");
  Add(Day(2026, 3, 31, 8), Day(2026, 3, 31, 8, 15), "朝礼");
  ui::CalendarWindow* w = Open(Day(2026, 3, 31));
  EXPECT_EQ(w->windowTitle(), "Yoriai");
  const int h = ui::ControlRowHeight(ui::Control<QPushButton>(w, 1201));
  EXPECT_EQ(ui::Control<QPushButton>(w, 2)->geometry(), QRect(700 - 2 * h - 10, 10, 2 * h, h));
  EXPECT_EQ(ui::Control<QPushButton>(w, 1228)->geometry().top(), 60 + 6 * h);
  const int H = (500 - 30) * 3 / 4;
  EXPECT_EQ(w->view()->geometry(), QRect(10, 10, 700 - 2 * h - 30, H));
  EXPECT_EQ(ui::Control<QListWidget>(w, 1148)->geometry(), QRect(10, H + 20, 700 - 2 * h - 30, 500 - H - 30));
  EXPECT_EQ(Lines(w), (std::vector<QString>{"2026/03/30 09:00 ～ 2026/04/02 18:00 出張 大阪",
                                            "2026/03/31 08:00 ～ 2026/03/31 08:15 朝礼"}));

  Press(w, 1205);
  EXPECT_EQ(w->view()->state().mode(), 1205);
  EXPECT_EQ(w->view()->height(), 500 - 20);
  EXPECT_TRUE(ui::Control<QListWidget>(w, 1148)->isHidden());
  Press(w, 1204);
  EXPECT_FALSE(ui::Control<QListWidget>(w, 1148)->isHidden());
  EXPECT_GE(w->minimumWidth(), 550);
  EXPECT_GE(w->minimumHeight(), 400);

  // A damaged list is reported; the calendar stays open with what it has.
  WriteFileBytes(office + "/001/sch/schlst.yra", std::vector<uint8_t>(300, 1));
  w->view()->Refresh();
  w->view()->Refresh();  // once, not at every activation the box brings
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"ファイルの形式が違います"});
  WriteFileBytes(office + "/001/sch/schlst.yra", {});
  w->view()->Refresh();
  WriteFileBytes(office + "/001/sch/schlst.yra", std::vector<uint8_t>(300, 1));
  w->view()->Refresh();
  EXPECT_EQ(boxes.size(), 2u);
  w->close();
}

TEST_F(CalendarWindowTest, ClicksKeysAndDoubleClicks) {
  Add(Day(2026, 1, 5, 9), Day(2026, 1, 5, 10), "一月");
  Add(Day(2026, 3, 30, 9), Day(2026, 4, 2, 18), "出張");
  ui::CalendarWindow* w = Open(Day(2026, 3, 3));
  ui::CalendarMonthView* view = w->view();
  const int cw = view->width() / 7, ch = (view->height() - 50) / 6;
  // March 2026 begins on a Sunday: the 30th is in row 4, column 1.
  Mouse(view, QEvent::MouseButtonPress, {cw + 5, 50 + 4 * ch + 5});
  EXPECT_EQ(Shown(w), 1260330);
  EXPECT_EQ(Lines(w).size(), 1u);
  Mouse(view, QEvent::MouseButtonPress, {5, 50 + 5 * ch + 5});  // row 5 is empty
  Mouse(view, QEvent::MouseButtonPress, {5, 20});               // the title band
  EXPECT_EQ(Shown(w), 1260330);

  Mouse(view, QEvent::MouseButtonDblClick, {cw + 5, 50 + 4 * ch + 5});
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"もうちょっと待って下さいm(_ _)m"});
  EXPECT_EQ(Lines(w), (std::vector<QString>{"2026/01/05 09:00 ～ 2026/01/05 10:00 一月",
                                            "2026/03/30 09:00 ～ 2026/04/02 18:00 出張"}));
  Mouse(view, QEvent::MouseButtonDblClick, {5, 50 + 5 * ch + 5});  // no day: no message, the list all the same
  EXPECT_EQ(boxes.size(), 1u);

  view->ShowDay(Day(2026, 12, 31));
  Key(view, Qt::Key_Right);
  EXPECT_EQ(Shown(w), 1270101);
  Key(view, Qt::Key_Left);
  EXPECT_EQ(Shown(w), 1261231);
  Key(view, Qt::Key_Return);
  EXPECT_EQ(boxes.size(), 2u);

  Press(w, 1205);
  view->ShowDay(Day(2026, 4, 1));
  const int rh = (view->height() - 30) / 7;
  Mouse(view, QEvent::MouseButtonPress, {100, 30 + 1 * rh + 2});  // Monday of that week
  EXPECT_EQ(Shown(w), 1260330);
  Mouse(view, QEvent::MouseButtonPress, {100, 10});
  EXPECT_EQ(Shown(w), 1260330);
  Key(view, Qt::Key_Up);
  Key(view, Qt::Key_Up);
  EXPECT_EQ(Shown(w), 1260328);
  w->close();
}

TEST_F(CalendarWindowTest, ButtonsAndStatusEntryFromTodayOn) {
  const DateTime today = LocalDateTime(context->net.env().Now());
  ui::CalendarWindow* w = Open(Day(2026, 1, 31));
  Press(w, 1202);
  EXPECT_EQ(Shown(w), 1260231);  // the day is kept
  Press(w, 1199);
  Press(w, 1201);
  EXPECT_EQ(Shown(w), 1250131);
  Press(w, 1200);
  EXPECT_EQ(Shown(w), 1260131);

  std::vector<std::array<int, 3>> opened;
  auto* status = ui::Control<QPushButton>(w, 1228);
  Press(w, 1228);  // nothing connected: nothing happens
  ui::SetStatusEntryOpener([&](QWidget* parent, int y, int m, int d) {
    EXPECT_EQ(parent, w);
    opened.push_back({y, m, d});
  });
  w->view()->ShowDay(today);
  EXPECT_TRUE(status->isEnabled());
  Press(w, 1228);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (std::array<int, 3>{1900 + today.year, today.mon + 1, today.mday}));
  w->view()->ShowDay(AddDays(today, -1));
  EXPECT_FALSE(status->isEnabled());
  w->view()->ShowDay(AddDays(today, 1));
  EXPECT_TRUE(status->isEnabled());

  w->setGeometry(40, 50, 640, 480);
  const QSize frame = w->frameGeometry().size();  // the placement is the frame's rectangle
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(context->Window(ui::Feature::kCale));
  const QRect saved = ui::LoadPlacement(Profile(context->net, office + "/001/yra.ini"), "Cale");
  EXPECT_EQ(saved.size(), frame);
}

}  // namespace
}  // namespace yoriai::test
