// The helpers every window uses: placements, byte-limited edits, list
// editing, row heights and the raised frame.
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

#include "Bytes.h"
#include "GuiTest.h"
#include "ui/FeatureWindow.h"
#include "ui/QtText.h"
#include "ui/RecipientLists.h"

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

// A feature window that notes whether it was shown without activation.
class NotedWindow final : public ui::FeatureWindow {
 public:
  explicit NotedWindow(std::vector<bool>& quiet)
      : FeatureWindow(ui::Feature::kMemo, "Memo", {300, 200}), quiet_(quiet) {}

 protected:
  void showEvent(QShowEvent* event) override {
    quiet_.push_back(testAttribute(Qt::WA_ShowWithoutActivating));
    FeatureWindow::showEvent(event);
  }

 private:
  std::vector<bool>& quiet_;
};

TEST_F(WindowHelpersTest, WindowOpeningByItselfTakesTheKeyboardOnlyFromTheProgram) {
  std::vector<bool> quiet;
  auto open = [&](ui::Opening opening) {
    return ui::OpenFeatureWindow(
        ui::Feature::kMemo, [&] { return new NotedWindow(quiet); }, opening);
  };
  auto settle = [] {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  };
  // The user works in another program: no window of ours is active.
  settle();
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  EXPECT_FALSE(ui::UserInProgram());
  QPointer<QWidget> w = open(ui::Opening::kByItself);
  settle();
  EXPECT_EQ(quiet, std::vector<bool>{true});
  EXPECT_FALSE(w->testAttribute(Qt::WA_ShowWithoutActivating));  // restored by the user, it activates
  EXPECT_EQ(open(ui::Opening::kByItself), w);
  w->close();
  settle();

  // In one of the program's windows: as the user's own opening.
  QWidget mine;
  mine.show();
  ASSERT_TRUE(Activate(&mine));
  ASSERT_TRUE(ui::UserInProgram());
  w = open(ui::Opening::kByItself);
  settle();
  EXPECT_EQ(quiet, (std::vector<bool>{true, false}));
  w->close();
  settle();

  // Typing in one of its dialogs counts as elsewhere: the dialog keeps the keyboard.
  WhenDialog([&](QDialog* d) {
    EXPECT_FALSE(ui::UserInProgram());
    w = open(ui::Opening::kByItself);
    EXPECT_EQ(quiet, (std::vector<bool>{true, false, true}));
    delete w;
    w = open(ui::Opening::kByUser);
    EXPECT_EQ(quiet, (std::vector<bool>{true, false, true, false}));
    w->close();
    d->accept();
  });
  QDialog dialog(&mine);
  dialog.exec();
}

TEST_F(WindowHelpersTest, PlacementIsTheFrameRectangleAlsoWhenClosedMinimized) {
  const std::string stored = "Left=100\r\nTop=120\r\nRight=500\r\nBottom=420\r\n";
  for (bool minimized : {false, true}) {
    StorePlacement(stored);
    auto open = [] { return new ui::FeatureWindow(ui::Feature::kMemo, "Memo", QSize(600, 400)); };
    QWidget* w = ui::OpenFeatureWindow(ui::Feature::kMemo, open);
    ASSERT_TRUE(w);
    QCoreApplication::processEvents();
    ASSERT_NE(w->frameGeometry(), w->geometry());  // the platform draws a frame
    EXPECT_EQ(w->frameGeometry(), QRect(100, 120, 400, 300)) << minimized;
    // A second request raises the same window.
    EXPECT_EQ(ui::OpenFeatureWindow(ui::Feature::kMemo, [] { return nullptr; }), w);
    if (minimized) w->showMinimized();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(context->Window(ui::Feature::kMemo));
    // Saved as it was opened: no drift from one opening to the next.
    Profile perUser(context->net, office + "/001/yra.ini");
    EXPECT_EQ(ui::LoadPlacement(perUser, "Memo"), QRect(QPoint(100, 120), QPoint(499, 419))) << minimized;
  }
}

// Types `text` into the edit at `cursor` as keystrokes.
void TypeAt(QLineEdit& edit, int cursor, const QString& text) {
  edit.setCursorPosition(cursor);
  for (QChar c : text) {
    QKeyEvent key(QEvent::KeyPress, c == '\b' ? Qt::Key_Backspace : 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&edit, &key);
  }
}

void PasteAt(QLineEdit& edit, int cursor, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  edit.setCursorPosition(cursor);
  edit.paste();
}

TEST_F(WindowHelpersTest, LimitEditTextCountsShiftJisBytes) {
  struct Case {
    const char* before;
    int cursor;
    bool paste;
    const char* input;
    const char* after;
  } cases[] = {
      {"abcdefgh", 2, false, "X", "abcdefgh"},  // full: typing changes nothing
      {"abcdefg", 7, false, "あ", "abcdefg"},   // a two-byte character never half-fits
      {"abcdef", 6, false, "ｱｲ", "abcdefｱｲ"},   // half-width kana is one byte each
      {"abcdefgh", 0, true, "XY", "abcdefgh"},  // nor does a paste
      {"abcd", 2, true, "あいう", "abあいcd"},  // a paste is cut to what fits
      {"ab", 2, true, "😀cdef", "ab😀cdef"},      // Shift-JIS lacks 😀: kept, counted two bytes
  };
  for (const Case& c : cases) {
    QLineEdit edit;
    ui::LimitEditText(&edit, 8);
    edit.setText(c.before);
    if (c.paste) {
      PasteAt(edit, c.cursor, c.input);
    } else {
      TypeAt(edit, c.cursor, c.input);
    }
    EXPECT_EQ(edit.text(), c.after) << c.before << " + " << c.input;
  }
  QLineEdit edit;
  ui::LimitEditText(&edit, 8);
  edit.setText("あいうえお");  // set as a whole: cut like a paste
  EXPECT_EQ(edit.text(), "あいうえ");
  TypeAt(edit, 4, "\b");
  EXPECT_EQ(edit.text(), "あいう");
}

TEST_F(WindowHelpersTest, TextShiftJisLacksIsRefusedAndKept) {
  QLineEdit edit;
  ui::LimitEditText(&edit, 20);
  edit.setText("営業😀部");
  EXPECT_EQ(ui::EditSjis(&edit), std::nullopt);
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"保存できない文字が含まれています"});
  EXPECT_EQ(edit.text(), "営業😀部");
  edit.setText("営業部");
  EXPECT_EQ(ui::EditSjis(&edit), Sjis("営業部"));
}

// Every edit holds a one-line text: a pasted control character (C0, DEL,
// C1) is refused with one message and kept for correcting; a stored one is
// shown as the mark.
TEST_F(WindowHelpersTest, ControlCharactersInAnEditAreRefusedAndKept) {
  QLineEdit edit;
  std::vector<char16_t> controls;
  for (char16_t c = 1; c < 0x20; ++c) controls.push_back(c);
  for (char16_t c = 0x7F; c <= 0x9F; ++c) controls.push_back(c);
  for (char16_t c : controls) {
    const QString text = QString("会議") + QChar(c) + "室";
    edit.setText(text);
    EXPECT_EQ(ui::EditSjis(&edit), std::nullopt) << int(c);
    EXPECT_EQ(edit.text(), text) << int(c);
  }
  EXPECT_EQ(BoxTexts(), std::vector<QString>(controls.size(), "制御文字（タブ・改行など）は使えません"));
  EXPECT_EQ(ui::FromSjisOneLine(Sjis("会\t議\r\n")), "会〓議〓〓");
  // A name list shows the mark and keeps the stored bytes.
  QListWidget names;
  ui::AddSjisLine(&names, Sjis("佐\t藤"));
  EXPECT_EQ(names.item(0)->text(), "佐〓藤");
  EXPECT_EQ(ui::SjisOf(names.item(0)), Sjis("佐\t藤"));
}

TEST_F(WindowHelpersTest, LimitEditPathCountsTheFileSystemsBytes) {
  QLineEdit edit;
  ui::LimitEditPath(&edit, 8);
  edit.setText("/事務所");  // 10 bytes of UTF-8, 7 of Shift-JIS
  EXPECT_EQ(edit.text(), "/事務");
}

// A box's text is shown as it stands: names and titles in it were typed by
// others, and "<b>社長</b>様から" would otherwise be read as markup.
TEST_F(WindowHelpersTest, MessageBoxIsWideEnoughForItsCaptionAndShowsPlainText) {
  ui::SetMessageBoxHook(nullptr);
  bool fits = false;
  Qt::TextFormat format = Qt::AutoText;
  WhenModal([&](QWidget* box) {
    fits = CaptionFits(box);
    format = static_cast<QMessageBox*>(box)->textFormat();
    static_cast<QMessageBox*>(box)->done(0);
  });
  ui::ShowMessage(nullptr, "<b>社長</b>様から");
  EXPECT_TRUE(fits);
  EXPECT_EQ(format, Qt::PlainText);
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
  EXPECT_EQ(image.pixelColor(0, 5), QColor(Qt::white));       // left
  EXPECT_EQ(image.pixelColor(10, 1), QColor(Qt::white));      // top, second line
  EXPECT_EQ(image.pixelColor(10, 9), QColor(128, 128, 128));  // bottom
  EXPECT_EQ(image.pixelColor(18, 5), QColor(128, 128, 128));  // right, second line
  EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::black));      // inside untouched
}

}  // namespace
}  // namespace yoriai::test
