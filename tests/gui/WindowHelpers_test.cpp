// The helpers every window uses: placements, byte-limited edits, list
// editing, row heights and the raised frame.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

#include "GuiTest.h"
#include "ui/FeatureWindow.h"

namespace yoriai::test {
namespace {

class WindowHelpersTest : public GuiTest {
 protected:
  WindowHelpersTest() {
    context->state.userNumberText = "001";
    MakeDirs(office + "/001");
  }
  void StorePlacement(const std::string& lines) {
    WriteFileText(office + "/001/yra.ini", "[Memo]\r\n" + lines);
  }
  QRect screen() const { return QGuiApplication::primaryScreen()->geometry(); }
};

TEST_F(WindowHelpersTest, FeatureWindowOpensAtItsPlacement) {
  {  // nothing stored: 0, 0 and 400 x 400
    ui::FeatureWindow w(ui::Feature::kMemo, "Memo", QSize(600, 400));
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    EXPECT_EQ(w.size(), QSize(400, 400));
  }
  StorePlacement("Left=100000\r\nTop=100000\r\nRight=100300\r\nBottom=100200\r\n");
  {  // beyond the screen: back to 0 with the stored size
    ui::FeatureWindow w(ui::Feature::kMemo, "Memo", QSize(600, 400));
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    EXPECT_EQ(w.size(), QSize(300, 200));
  }
  StorePlacement("Left=0\r\nTop=0\r\nRight=0\r\nBottom=0\r\n");
  {  // all four 0: centred with the creation size
    ui::FeatureWindow w(ui::Feature::kMemo, "Memo", QSize(600, 400));
    EXPECT_EQ(w.size(), QSize(600, 400));
    EXPECT_EQ(w.pos(), QPoint((screen().width() - 600) / 2, (screen().height() - 400) / 2));
  }
}

TEST_F(WindowHelpersTest, ClosingSavesThePlacementAndFreesTheSlot) {
  auto* w = static_cast<ui::FeatureWindow*>(ui::OpenFeatureWindow(
      ui::Feature::kMemo, [] { return new ui::FeatureWindow(ui::Feature::kMemo, "Memo", QSize(600, 400)); }));
  ASSERT_TRUE(w);
  w->setGeometry(30, 40, 320, 240);
  // A second request raises the same window.
  EXPECT_EQ(ui::OpenFeatureWindow(ui::Feature::kMemo, [] { return nullptr; }), w);
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(context->Window(ui::Feature::kMemo));
  Profile perUser(context->net, office + "/001/yra.ini");
  const QRect saved = ui::LoadPlacement(perUser, "Memo");
  EXPECT_EQ(saved.width(), 320);
  EXPECT_EQ(saved.height(), 240);
}

TEST_F(WindowHelpersTest, LimitEditTextCountsShiftJisBytes) {
  QLineEdit edit;
  ui::LimitEditText(&edit, 8);
  edit.setText("あいうえお");  // 10 bytes
  EXPECT_EQ(edit.text(), "あいうえ");
  edit.setText("abcdefgあ");  // a two-byte character never half-fits
  EXPECT_EQ(edit.text(), "abcdefg");
  edit.setText("ab😀cd");  // not in Shift-JIS: cut before it
  EXPECT_EQ(edit.text(), "ab");
}

TEST_F(WindowHelpersTest, MovingLinesWrapsAndNeedsOneSelection) {
  QListWidget list;
  list.setSelectionMode(QAbstractItemView::MultiSelection);
  list.addItems({"a", "b", "c"});
  list.item(0)->setSelected(true);
  ui::MoveLineUp(&list);  // the first line goes to the end
  EXPECT_EQ(list.item(2)->text(), "a");
  EXPECT_TRUE(list.item(2)->isSelected());
  ui::MoveLineDown(&list);  // the last line goes to the top
  EXPECT_EQ(list.item(0)->text(), "a");
  list.item(1)->setSelected(true);
  ui::MoveLineUp(&list);
  list.clearSelection();
  ui::MoveLineDown(&list);
  EXPECT_EQ(BoxTexts(), (std::vector<QString>{"複数選択はできません", "選択されてません"}));

  QListWidget target;
  list.item(0)->setSelected(true);
  list.item(2)->setSelected(true);
  ui::MoveSelectedLines(&list, &target);
  ASSERT_EQ(target.count(), 2);
  EXPECT_EQ(target.item(0)->text(), "a");
  EXPECT_EQ(target.item(1)->text(), "c");
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.item(0)->text(), "b");
}

TEST_F(WindowHelpersTest, RowHeightAndRaisedFrame) {
  QWidget w;
  QFont f = w.font();
  f.setPixelSize(8);
  w.setFont(f);
  EXPECT_EQ(ui::ControlRowHeight(&w), 20);  // never below 20
  f.setPixelSize(40);
  w.setFont(f);
  EXPECT_EQ(ui::ControlRowHeight(&w), QFontMetrics(f).height() / 2 * 3);

  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  ui::DrawRaisedFrame(painter, image.rect(), 2);
  painter.end();
  EXPECT_EQ(image.pixelColor(0, 5), QColor(Qt::white));           // left
  EXPECT_EQ(image.pixelColor(10, 1), QColor(Qt::white));          // top, second line
  EXPECT_EQ(image.pixelColor(10, 9), QColor(128, 128, 128));      // bottom
  EXPECT_EQ(image.pixelColor(18, 5), QColor(128, 128, 128));      // right, second line
  EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::black));          // inside untouched
}

}  // namespace
}  // namespace yoriai::test
