// The calendar window driven offscreen by control id: the view's clicks,
// keys and buttons, the day list, 行先 and the placement.
#include "calendar/ui/CalendarWindow.h"

#include <QDateEdit>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimeEdit>

#include "Bytes.h"
#include "GuiTest.h"
#include "ScheduleBytes.h"
#include "calendar/CalendarDate.h"
#include "calendar/ScheduleRecord.h"
#include "calendar/ui/CalendarMonthView.h"
#include "calendar/ui/ScheduleDialog.h"

namespace yoriai::test {
namespace {

class CalendarWindowTest : public GuiTest {
 protected:
  CalendarWindowTest() {
    context->state.userNumber = 1;
    context->state.userNumberText = "001";
    MakeDirs(office + "/001");
  }
  ~CalendarWindowTest() override {
    if (QWidget* w = context->Window(ui::Feature::kCale)) w->close();
  }

  void Add(const DateTime& start, const DateTime& end, const char* title) {
    int serial = 0;
    const Status s = AppendSchedule(context->net, {1, Sjis("山田太郎"), Sjis(title), start, end}, serial);
    ASSERT_TRUE(s.ok()) << s.path;
  }
  // Opens the window on `day` at 700 x 500; its 行先 notes the day in `statusDays`.
  ui::CalendarWindow* Open(const DateTime& day) {
    auto* w = static_cast<ui::CalendarWindow*>(ui::OpenFeatureWindow(ui::Feature::kCale, [this] {
      return new ui::CalendarWindow([this](QWidget* owner, QDate d) {
        EXPECT_EQ(owner, context->Window(ui::Feature::kCale));
        statusDays.push_back(d);
      });
    }));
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

  std::vector<QDate> statusDays;
};

TEST_F(CalendarWindowTest, LayoutDayListAndViews) {
  Add(Day(2026, 3, 30, 9), Day(2026, 4, 2, 18), "出張 大阪");
  Add(Day(2026, 3, 31, 8), Day(2026, 3, 31, 8, 15), "朝礼");
  ui::CalendarWindow* w = Open(Day(2026, 3, 31));
  EXPECT_EQ(w->windowTitle(), "カレンダー - Yoriai");
  ExpectControlsNamed(w);
  const int h = ui::ControlRowHeight(ui::Control<QPushButton>(w, 1201));
  // The button column is two units wide, or as wide as its texts need.
  const int column = ui::Control<QPushButton>(w, 2)->width();
  EXPECT_GE(column, 2 * h);
  EXPECT_EQ(ui::Control<QPushButton>(w, 2)->geometry(), QRect(700 - column - 10, 10, column, h));
  EXPECT_EQ(ui::Control<QPushButton>(w, 1228)->geometry().top(), 60 + 6 * h);
  const int H = (500 - 30) * 3 / 4;
  EXPECT_EQ(w->view()->geometry(), QRect(10, 10, 700 - column - 30, H));
  EXPECT_EQ(ui::Control<QListWidget>(w, 1148)->geometry(),
            QRect(10, H + 20, 700 - column - 30, 500 - H - 30));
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

TEST_F(CalendarWindowTest, EveryRowOfTheWeekIsDrawnWhole) {
  ui::CalendarWindow* w = Open(Day(2026, 3, 31));
  Press(w, 1205);
  for (const QSize size : {QSize(700, 500), QSize(550, 400), QSize(640, 449)}) {
    SCOPED_TRACE(size.height());
    w->resize(size);
    const QImage image = w->view()->grab().toImage();
    // Towards the right, below the title: the outlines of seven rows are
    // eight black lines, the last one the bottom of 土.
    const int x = image.width() * 9 / 10;
    int lines = 0;
    for (int y = 30; y < image.height(); ++y) {
      const bool black = image.pixelColor(x, y) == Qt::black;
      if (black && (y == 30 || image.pixelColor(x, y - 1) != Qt::black)) ++lines;
    }
    EXPECT_EQ(lines, 8);
  }
}

// A title longer than its day's cell shows the lines the cell holds whole
// and nothing of the next line under them, at any height of the window.
TEST_F(CalendarWindowTest, CellsShowWholeLinesOfTheirTitles) {
  Add(Day(2026, 3, 10, 9), Day(2026, 3, 10, 18), "大阪支店で新製品の打合せと見積もりの確認と工場の見学");
  ui::CalendarWindow* w = Open(Day(2026, 3, 31));
  const int line = w->view()->fontMetrics().height();
  for (int height = 400; height < 520; height += 7) {
    SCOPED_TRACE(height);
    w->resize(700, height);
    const QImage image = w->view()->grab().toImage();
    // The 10th: row 1, column 2 of the month; its titles start 18 pixels in.
    const int cw = (w->view()->width() - 1) / 7, ch = (w->view()->height() - 51) / 6;
    const QRect text(2 * cw + 18, 50 + ch + 1, cw - 18, ch - 1);
    const int below = text.top() + std::max(1, text.height() / line) * line;
    bool inked = false;
    for (int y = below; y < text.bottom(); ++y) {
      for (int x = text.left(); x < text.right(); ++x) inked |= image.pixelColor(x, y) != Qt::white;
    }
    EXPECT_FALSE(inked);
  }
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

  // A double-click on a day enters a schedule for it; afterwards the list
  // holds every schedule.
  std::vector<QDate> entered;
  auto enteredDay = [&](QDialog* d) {
    entered.push_back(ui::Control<QDateEdit>(d, ui::kScheduleStartDate)->date());
    ui::Control<QPushButton>(d, 2)->click();
  };
  WhenDialog(enteredDay);
  Mouse(view, QEvent::MouseButtonDblClick, {cw + 5, 50 + 4 * ch + 5});
  EXPECT_EQ(entered, std::vector<QDate>{QDate(2026, 3, 30)});
  EXPECT_EQ(Lines(w), (std::vector<QString>{"2026/01/05 09:00 ～ 2026/01/05 10:00 一月",
                                            "2026/03/30 09:00 ～ 2026/04/02 18:00 出張"}));
  Mouse(view, QEvent::MouseButtonDblClick, {5, 50 + 5 * ch + 5});  // no day: no dialog, the list all the same
  EXPECT_EQ(entered.size(), 1u);
  EXPECT_EQ(Lines(w).size(), 2u);

  view->ShowDay(Day(2026, 12, 31));
  Key(view, Qt::Key_Right);
  EXPECT_EQ(Shown(w), 1270101);
  Key(view, Qt::Key_Left);
  EXPECT_EQ(Shown(w), 1261231);
  WhenDialog(enteredDay);
  Key(view, Qt::Key_Return);
  EXPECT_EQ(entered.back(), QDate(2026, 12, 31));
  EXPECT_TRUE(boxes.empty());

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

  auto* status = ui::Control<QPushButton>(w, 1228);
  w->view()->ShowDay(today);
  EXPECT_TRUE(status->isEnabled());
  Press(w, 1228);
  EXPECT_EQ(statusDays, std::vector<QDate>{QDate(1900 + today.year, today.mon + 1, today.mday)});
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

// 登録, 変更 and 削除 entirely in the window: what is written shows in the
// day list and the views at once; refusals and failures keep the dialog
// open with what was typed.
TEST_F(CalendarWindowTest, SchedulesEnteredChangedAndDeleted) {
  ui::CalendarWindow* w = Open(Day(2026, 3, 31));
  auto* list = ui::Control<QListWidget>(w, 1148);
  auto fill = [](QDialog* d, const char* title, QTime start, QTime end) {
    ui::Control<QLineEdit>(d, ui::kScheduleTitleEdit)->setText(QString::fromUtf8(title));
    ui::Control<QTimeEdit>(d, ui::kScheduleStartTime)->setTime(start);
    ui::Control<QTimeEdit>(d, ui::kScheduleEndTime)->setTime(end);
  };
  auto ok = [](QDialog* d) { ui::Control<QPushButton>(d, 1)->click(); };
  const std::string listPath = office + "/001/sch/schlst.yra";

  // Refused, then stored: the end before the start; a list that cannot be
  // written (its directory is a file). The dialog keeps the title typed.
  WriteFileText(office + "/001/sch", "");
  WhenDialog([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Yoriai　予定");
    EXPECT_EQ(ui::Control<QPushButton>(d, 1)->text(), "登録");
    EXPECT_EQ(ui::Control<QDateEdit>(d, ui::kScheduleEndDate)->date(), QDate(2026, 3, 31));
    fill(d, "定例会議", QTime(10, 0), QTime(9, 30));
    ok(d);
    EXPECT_TRUE(d->isVisible());
    fill(d, "定例会議", QTime(10, 0), QTime(11, 30));
    ok(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(ui::Control<QLineEdit>(d, ui::kScheduleTitleEdit)->text(), "定例会議");
    std::remove((office + "/001/sch").c_str());
    ok(d);
    EXPECT_FALSE(d->isVisible());
  });
  ui::Control<QPushButton>(w, 1300)->click();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "終了が開始より前になっています");
  EXPECT_TRUE(boxes[1].text.startsWith("予定を保存できませんでした\n")) << boxes[1].text.toStdString();
  EXPECT_EQ(Lines(w), std::vector<QString>{"2026/03/31 10:00 ～ 2026/03/31 11:30 定例会議"});
  ASSERT_EQ(w->view()->schedules().size(), 1);
  EXPECT_EQ(w->view()->state().ScheduleSlot(w->view()->schedules().Record(0)),
            30);                             // 31 March: the 1st is a Sunday
  EXPECT_EQ(ReadFileBytes(listPath)[2], 2);  // scrambled, as yoriai-cli writes it

  // Escape asks; No keeps the dialog, ｷｬﾝｾﾙ closes at once.
  boxes.clear();
  answers = {QMessageBox::Cancel};
  WhenDialog([&](QDialog* d) {
    fill(d, "下書き", QTime(9, 0), QTime(10, 0));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(d, &escape);
    EXPECT_TRUE(d->isVisible());
    ui::Control<QPushButton>(d, 2)->click();
    EXPECT_FALSE(d->isVisible());
  });
  ui::Control<QPushButton>(w, 1300)->click();
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"キャンセルしますか？"});
  EXPECT_EQ(ReadFileBytes(listPath).size(), 256u);

  // 変更 and 削除 want a selected line.
  EXPECT_FALSE(ui::Control<QPushButton>(w, 1301)->isEnabled());
  list->setCurrentRow(0);
  EXPECT_TRUE(ui::Control<QPushButton>(w, 1302)->isEnabled());
  WhenDialog([&](QDialog* d) {
    EXPECT_EQ(ui::Control<QPushButton>(d, 1)->text(), "変更");
    EXPECT_EQ(ui::Control<QLineEdit>(d, ui::kScheduleTitleEdit)->text(), "定例会議");
    EXPECT_EQ(ui::Control<QTimeEdit>(d, ui::kScheduleStartTime)->time(), QTime(10, 0));
    ui::Control<QDateEdit>(d, ui::kScheduleEndDate)->setDate(QDate(2026, 4, 1));
    fill(d, "定例会議（延長）", QTime(10, 0), QTime(9, 0));
    ok(d);
  });
  ui::Control<QPushButton>(w, 1301)->click();
  EXPECT_EQ(Lines(w), std::vector<QString>{"2026/03/31 10:00 ～ 2026/04/01 09:00 定例会議（延長）"});
  EXPECT_EQ(ReadFileBytes(listPath).size(), 256u);  // in place of the old one

  // Another copy deleted it meanwhile: the change is told and not made,
  // the dialog keeps what was typed; a deletion is told too.
  const std::vector<uint8_t> kept = ReadFileBytes(listPath);
  WriteFileBytes(listPath, {});
  boxes.clear();
  list->setCurrentRow(0);
  WhenDialog([&](QDialog* d) {
    ui::Control<QLineEdit>(d, ui::kScheduleTitleEdit)->setText("休会");
    ok(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(ui::Control<QLineEdit>(d, ui::kScheduleTitleEdit)->text(), "休会");
    ui::Control<QPushButton>(d, 2)->click();
  });
  ui::Control<QPushButton>(w, 1301)->click();
  EXPECT_TRUE(Lines(w).empty());  // the list as it is now
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "その予定はもうありません（ほかで変更されたか削除されました）");
  WriteFileBytes(listPath, kept);
  w->view()->Refresh();

  boxes.clear();
  answers = {QMessageBox::Cancel, QMessageBox::Ok};
  list->setCurrentRow(0);
  ui::Control<QPushButton>(w, 1302)->click();  // asked, and kept
  EXPECT_EQ(Lines(w).size(), 1u);
  list->setCurrentRow(0);
  ui::Control<QPushButton>(w, 1302)->click();
  EXPECT_EQ(BoxTexts(), (std::vector<QString>{"削除しますか？", "削除しますか？"}));
  EXPECT_TRUE(Lines(w).empty());
  EXPECT_EQ(w->view()->schedules().size(), 0);
  EXPECT_TRUE(ReadFileBytes(listPath).empty());
  w->close();
}

// A record whose title runs past 50 bytes (as a damaged one may): the
// change dialog offers it cut at a character boundary.
TEST_F(CalendarWindowTest, OverlongStoredTitleIsCutAtACharacterBoundary) {
  std::string title = "a";
  for (int i = 0; i < 30; ++i) title += Sjis("あ");  // 61 bytes
  MakeDirs(office + "/001/sch");
  WriteFileBytes(office + "/001/sch/schlst.yra", ScheduleBytes(0, 1, title).data());
  ui::CalendarWindow* w = Open(Day(2026, 3, 30));
  ui::Control<QListWidget>(w, 1148)->setCurrentRow(0);
  QString offered;
  WhenDialog([&](QDialog* d) {
    offered = ui::Control<QLineEdit>(d, ui::kScheduleTitleEdit)->text();
    ui::Control<QPushButton>(d, 1)->click();
  });
  ui::Control<QPushButton>(w, 1301)->click();
  const QString cut = "a" + QString(24, QChar(0x3042));  // 49 bytes: a 25th あ would not fit
  EXPECT_EQ(offered, cut);
  EXPECT_EQ(Lines(w), std::vector<QString>{"2026/03/30 09:30 ～ 2026/04/02 17:00 " + cut});
  w->close();
}

}  // namespace
}  // namespace yoriai::test
