/*
 * Sends mouse, keyboard and scroll events to a LauncherView and checks which region numbers it
 * signals, which label and cursor it shows, and what a right-button drag does to the regions. The
 * fixture writes a plain 300 by 200 picture and places three regions on it, and its slots collect
 * the view's signals. Events carry viewport coordinates while regions are stored in picture
 * coordinates, so several tests scroll first to tell the two apart. Nearly every test calls Show()
 * before it sends events, since that loads the picture and settles the scroll ranges.
 */
#include "launcher/ui/LauncherView.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include "Bytes.h"
#include "GuiTest.h"
#include "launcher/LauncherMenu.h"
#include "launcher/ui/LauncherMenuDialogs.h"

using namespace yoriai;
using test::Bytes;

namespace {

// A bare-colour 24-bit picture with its file header, written from the format.
Bytes Picture(int width, int height) {
  // Bitmap rows are padded to a multiple of four bytes: a width of 300 needs exactly 900, while a
  // width of 5 needs 15 and takes 16.
  const int row = (width * 3 + 3) / 4 * 4;
  // The pixels start after a file header of 14 bytes and an info header of 40, together 54.
  Bytes b(size_t(54 + row * height));
  // Width and height are 32-bit fields of which only the lower half is set here, enough for sizes
  // below 65536.
  b.Text(0, "BM").U16(10, 54).U16(14, 40).U16(18, uint16_t(width)).U16(22, uint16_t(height));
  b.U16(26, 1).U16(28, 24);
  for (int y = 0; y < height; ++y) {
    // A pixel is stored as blue, green, red, so setting the first of its three bytes colours it
    // blue.
    for (int x = 0; x < width; ++x) b.U8(size_t(54 + y * row + 3 * x), 0xC0);  // blue
  }
  return b;
}

// Holds the regions, the view on them and a record of its signals. Function 3 and program 101 act
// when clicked; a third region, 111, is there to be ignored.
class LauncherViewTest : public test::GuiTest {
 protected:
  LauncherViewTest() {
    context->launcherDirs = {tmp / "config/yoriai", ""};
    test::WriteFileBytes(tmp / "config/yoriai/yra.bmp", Picture(300, 200).data());
    // Region numbers tell the two tables apart: a function's number is its index, a program's is
    // its index plus 101.
    regions.functions[3] = {{10, 10, 50, 50}, 3};
    regions.programs[0] = {{60, 10, 90, 40}, 101, test::Sjis("表計算")};
    regions.programs[10] = {{100, 10, 120, 40}, 111, "eleventh"};  // loaded, but never acts
    connect();
  }
  // Turns the view's signals into values a test can compare: region numbers in the order they
  // came, and a count of failed loads.
  void connect() {
    QObject::connect(&view, &ui::LauncherView::regionActivated, [this](int n) { activated.push_back(n); });
    QObject::connect(&view, &ui::LauncherView::pictureFailed, [this] { ++failures; });
  }
  // Delivers the event to the viewport directly and synchronously, so its effect can be checked on
  // the next line. `button` is the one that changed, `held` those still down; for a release that
  // is none.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held = Qt::NoButton) {
    QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &event);
  }
  // Plays a whole drag with a move halfway, as a real pointer would give. With both points equal
  // it becomes a plain right click.
  void RightDrag(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::RightButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::RightButton);
  }
  // The picture is loaded before the resize so that the scroll ranges are worked out from its
  // size; handling the pending events then applies the layout. A failed ASSERT returns from this
  // helper alone, not from the test.
  void Show(int w, int h) {
    ASSERT_TRUE(view.LoadPicture());
    view.resize(w, h);
    view.show();
    QCoreApplication::processEvents();
  }

  // Declared before `view`, which is constructed from it; members are initialised in the order of
  // declaration.
  LauncherRegions regions;
  ui::LauncherView view{regions};
  std::vector<int> activated;
  int failures = 0;
};

}  // namespace

// Clicks a function, a program, the region that never acts and an empty spot: just the first two
// may signal.
TEST_F(LauncherViewTest, LeftButtonUpActivatesTheRegionUnderIt) {
  Show(150, 100);
  Mouse(QEvent::MouseButtonRelease, {20, 20}, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {70, 20}, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {110, 20}, Qt::LeftButton);  // slot 11's program
  Mouse(QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton);
  EXPECT_EQ(activated, (std::vector<int>{3, 101}));

  // Client points are picture points less the scroll position.
  activated.clear();
  // Scrolled 40 to the right, client x 30 is picture x 70, inside program 101's 60 to 90. Without
  // the offset the click would hit function 3 instead.
  view.horizontalScrollBar()->setValue(40);
  Mouse(QEvent::MouseButtonRelease, {30, 20}, Qt::LeftButton);  // picture x 70
  EXPECT_EQ(activated, std::vector<int>{101});
}

// The buttons named for assistive technology under `node`, in order.
void CollectButtons(QAccessibleInterface* node, QStringList& names) {
  // Walks the tree depth first, each button before its own children, so names come in the order an
  // assistive tool meets them. A child index may yield no interface and is then passed over.
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    if (!child) continue;
    if (child->role() == QAccessible::Button) names << child->text(QAccessible::Name);
    CollectButtons(child, names);
  }
}

// Covers the way in without a mouse: accessible buttons in a fixed order, Tab and arrow keys to
// move between them, Return and Space to run one.
TEST_F(LauncherViewTest, KeyboardAndAssistiveTechnologyReachEveryActingRegion) {
  regions.functions[5] = {{10, 60, 50, 90}, 5};  // below 掲示板
  Show(150, 100);
  // Keyboard focus goes to widgets of the active window only, so the view has to be activated
  // before any key is pressed.
  ASSERT_TRUE(Activate(&view));
  const QString fifth = QString::fromStdString(RegionLabel(regions, 5));
  ASSERT_FALSE(fifth.isEmpty());

  // Named in order, functions first; the program that never acts is not there.
  QStringList names;
  CollectButtons(QAccessible::queryAccessibleInterface(&view), names);
  EXPECT_EQ(names, (QStringList{"掲示板", fifth, "表計算"}));

  view.setFocus();
  // Taken before a region has the focus, to compare with the picture once the frame is drawn.
  const QImage before = view.viewport()->grab().toImage();
  auto focused = [] {
    return QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName() : QString();
  };
  // Tab goes through them in order, each shows its label and a focus frame.
  PressKey(Qt::Key_Tab);
  EXPECT_EQ(focused(), "掲示板");
  EXPECT_EQ(view.HoverLabel(), "掲示板");
  const QImage framed = view.viewport()->grab().toImage();
  int changed = 0;
  // Compares the pixels along y 10, the top edge of function 3's region. The view is not scrolled,
  // so picture and viewport points agree.
  for (int x = 10; x < 50; ++x) changed += framed.pixel(x, 10) != before.pixel(x, 10);
  EXPECT_GT(changed, 0);
  PressKey(Qt::Key_Tab);
  EXPECT_EQ(focused(), fifth);
  // The arrow keys move to the nearest one in their direction.
  PressKey(Qt::Key_Up);
  // From region 5 at 10, 60 the nearest one above is function 3 at 10, 10, and to the right of
  // that lies program 101 at 60, 10.
  EXPECT_EQ(focused(), "掲示板");
  PressKey(Qt::Key_Right);
  EXPECT_EQ(focused(), "表計算");
  // Moving the focus must not run anything.
  EXPECT_TRUE(activated.empty());
  // Enter and Space run it.
  PressKey(Qt::Key_Return);
  PressKey(Qt::Key_Space);
  EXPECT_EQ(activated, (std::vector<int>{101, 101}));
}

// The command a region runs may change the regions (the launcher menu):
// the button that ran it goes once the command is done.
TEST_F(LauncherViewTest, ARegionsCommandMayChangeTheRegions) {
  Show(150, 100);
  ASSERT_TRUE(Activate(&view));
  // Added after the fixture's own slot, so 3 is recorded first and then the regions change while
  // the button's activation is still in progress.
  QObject::connect(&view, &ui::LauncherView::regionActivated, [this] {
    regions.functions[3] = {};
    view.RefreshRegions();
  });
  view.setFocus();
  PressKey(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget()->accessibleName(), "掲示板");
  PressKey(Qt::Key_Return);
  EXPECT_EQ(activated, std::vector<int>{3});
  // Lets pending events run before the buttons are counted again, since the pressed one may not
  // vanish in the middle of its own signal.
  QApplication::processEvents();
  QStringList names;
  CollectButtons(QAccessible::queryAccessibleInterface(&view), names);
  EXPECT_EQ(names, QStringList{"表計算"});
}

// The inert program at 110, 20 has to look like empty space: no label and the ordinary arrow.
TEST_F(LauncherViewTest, PointerOverARegionShowsItsLabelAndTheHand) {
  Show(150, 100);
  const std::pair<QPoint, QString> cases[] = {
      {{20, 20}, "掲示板"}, {{70, 20}, "表計算"}, {{110, 20}, ""}, {{5, 5}, ""}};
  for (const auto& [at, label] : cases) {
    Mouse(QEvent::MouseMove, at, Qt::NoButton);
    EXPECT_EQ(view.HoverLabel(), label) << at.x();
    EXPECT_EQ(view.viewport()->cursor().shape(), label.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
  }
  // The label strip sits 30 pixels from the left and 20 above the lower edge of the viewport,
  // wherever the pointer is.
  EXPECT_EQ(view.LabelStrip().topLeft(), QPoint(30, view.viewport()->height() - 20));
}

// Two ways to lose the label without a mouse move over the view.
TEST_F(LauncherViewTest, TheLabelGoesWhenThePointerLeavesOrThePictureScrolls) {
  Show(150, 100);
  Mouse(QEvent::MouseMove, {20, 20}, Qt::NoButton);
  ASSERT_EQ(view.HoverLabel(), "掲示板");
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(view.viewport(), &leave);
  EXPECT_EQ(view.HoverLabel(), "");

  Mouse(QEvent::MouseMove, {20, 20}, Qt::NoButton);
  ASSERT_EQ(view.HoverLabel(), "掲示板");
  // After scrolling by 5 the pointer would be over picture point 20, 25, still inside function 3.
  // The label goes because of the scroll itself, not because the region moved away.
  view.verticalScrollBar()->setValue(5);
  EXPECT_EQ(view.HoverLabel(), "");
}

// The filter is asked by region number and here admits 101 alone, so function 3 gets neither
// label, hand cursor nor activation.
TEST_F(LauncherViewTest, RegionsTheFilterRefusesShowNothingAndDoNotAct) {
  view.SetRegionFilter([](int number) { return number == 101; });
  Show(150, 100);
  Mouse(QEvent::MouseMove, {20, 20}, Qt::NoButton);
  EXPECT_EQ(view.HoverLabel(), "");
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
  Mouse(QEvent::MouseButtonRelease, {20, 20}, Qt::LeftButton);
  Mouse(QEvent::MouseMove, {70, 20}, Qt::NoButton);
  EXPECT_EQ(view.HoverLabel(), "表計算");
  Mouse(QEvent::MouseButtonRelease, {70, 20}, Qt::LeftButton);
  EXPECT_EQ(activated, std::vector<int>{101});
}

// A new region may not overlap one in use; the drag is refused with a message before any dialog or
// file is touched.
TEST_F(LauncherViewTest, DragOverAnAssignedRegionIsRefusedAndLeavesNoSelection) {
  Show(150, 100);
  // The drag spans 40 to 60 both ways and function 3 reaches to 50, so they share the square from
  // 40 to 50.
  RightDrag({60, 60}, {40, 40});  // reaches into function 3's region
  ASSERT_EQ(BoxTexts(), std::vector<QString>{"選択範囲には既に機能またはプログラムが割り当ててあります。"});
  EXPECT_TRUE(view.Selection().Empty());
  EXPECT_FALSE(test::PathExists(tmp / "config/yoriai/menu.yra"));

  // A click without a drag selects nothing and asks nothing.
  RightDrag({130, 80}, {130, 80});
  // Still the one box from the refused drag.
  EXPECT_EQ(boxes.size(), 1u);
}

// Follows a selection from the drag through the dialog into the regions and menu.yra.
TEST_F(LauncherViewTest, DragOverFreeSpaceBindsItInTheRegionDialog) {
  Show(150, 100);
  view.verticalScrollBar()->setValue(30);
  bool answered = false;
  // Queued first, because the drag's release opens the modal dialog and returns only after it is
  // answered.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<ui::MenuSelectDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    ui::Control<QRadioButton>(dialog, 1137)->click();  // メール
    ui::Control<QPushButton>(dialog, 1)->click();
    answered = true;
  });
  RightDrag({140, 90}, {100, 40});  // bottom right to top left, scrolled 30 down
  EXPECT_TRUE(answered);
  EXPECT_TRUE(boxes.empty());
  // The corners are put in order and the scroll of 30 is added to y: 40 becomes 70 and 90 becomes
  // 120, while x stays 100 to 140.
  EXPECT_EQ(regions.functions[5].rect, (Rect{100, 70, 140, 120}));
  EXPECT_TRUE(view.Selection().Empty());
  EXPECT_EQ(test::ReadFileBytes(tmp / "config/yoriai/menu.yra").size(), 120u);
}

// The expected positions are worked out from the viewport's real size, because the width of the
// scroll bars depends on the style.
TEST_F(LauncherViewTest, ScrollBarsCoverWhatDoesNotFitAndKeysStepThroughIt) {
  Show(400, 300);
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);

  view.resize(160, 120);
  QCoreApplication::processEvents();
  const int w = view.viewport()->width();
  const int h = view.viewport()->height();
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 300 - w);
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 200 - h);

  // Sends one key and returns both scroll positions, so that an unwanted move along the other axis
  // shows up too.
  auto press = [&](Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
    return QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
  };
  // A line forward is a sixteenth of the viewport plus one pixel and a line back a sixteenth less
  // one. With w = 160 that is 11 right and 9 left, which leaves the 2 expected after the Left key.
  EXPECT_EQ(press(Qt::Key_Right), QPoint(w / 16 + 1, 0));
  EXPECT_EQ(press(Qt::Key_Down), QPoint(w / 16 + 1, h / 16 + 1));
  EXPECT_EQ(press(Qt::Key_Left), QPoint(2, h / 16 + 1));  // a line back is one pixel less
  // A page is half the viewport, again one pixel more forward and one less back, and stops at the
  // ends. With h = 104 the position goes 7, then 7 + 53 = 60, back to 60 - 51 = 9, and a line up
  // to 9 - 5 = 4.
  const int down = std::min(200 - h, h / 16 + 1 + h / 2 + 1);
  EXPECT_EQ(press(Qt::Key_PageDown), QPoint(2, down));
  const int right = std::min(300 - w, 2 + w / 2 + 1);
  // End and Home move sideways by a page rather than jumping to the edges.
  EXPECT_EQ(press(Qt::Key_End).x(), right);
  EXPECT_EQ(press(Qt::Key_Home).x(), std::max(0, right + 1 - w / 2));
  EXPECT_EQ(press(Qt::Key_PageUp).y(), std::max(0, down + 1 - h / 2));
  EXPECT_EQ(press(Qt::Key_Up).y(), std::max(0, down + 1 - h / 2 + 1 - h / 16));

  // The bars' own arrows and troughs take the same steps.
  QScrollBar* bar = view.horizontalScrollBar();
  bar->setValue(0);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar->value(), w / 16 + 1);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(bar->value(), std::min(300 - w, w / 16 + 1 + w / 2 + 1));
}

// A failed load must do three things: return false, send pictureFailed once and show one warning
// that names the file.
TEST_F(LauncherViewTest, AMissingPictureIsReportedAndSignalled) {
  ::unlink((tmp / "config/yoriai/yra.bmp").c_str());
  EXPECT_FALSE(view.LoadPicture());
  EXPECT_EQ(failures, 1);
  ASSERT_EQ(BoxTexts(), std::vector<QString>{"'yra.bmp' ファイルを開けません。"});
  EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
}

// The shipped picture and menu: every built-in function has a region with
// its label somewhere on the picture.
TEST_F(LauncherViewTest, TheDefaultPictureOffersEveryFunction) {
  context->launcherDirs = {"", YORIAI_SOURCE_DATA_DIR};
  // Separate from the fixture's regions, so that its own three do not mix with the shipped ones.
  LauncherRegions shipped;
  LoadLauncherRegions(context->config, context->launcherDirs, shipped);
  ui::LauncherView defaults(shipped);
  ASSERT_TRUE(defaults.LoadPicture());
  EXPECT_EQ(defaults.PictureSize(), QSize(640, 400));
  for (int n = 0; n < kFunctionCount; ++n) {
    const Rect& r = shipped.functions[size_t(n)].rect;
    ASSERT_FALSE(r.Empty()) << n;
    // The middle of each region has to answer with that region's own number, which fails if
    // another one found earlier covers it.
    EXPECT_EQ(RegionAt(shipped, (r.left + r.right) / 2, (r.top + r.bottom) / 2), n);
    EXPECT_LE(r.right, 640);
    EXPECT_LE(r.bottom, 400);
  }
  EXPECT_TRUE(boxes.empty());
}
