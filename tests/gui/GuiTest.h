#pragma once
// Shared pieces of the window tests: an AppContext on a temporary office
// and configuration directory, message boxes and file dialogs answered
// from queues, and a look-up of controls by id.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Bytes.h"
#include "TempDir.h"
#include "UserRecordBytes.h"
#include "WaitUntil.h"
#include "admin/OfficeSetup.h"
#include "demo/DemoContent.h"
#include "ui/AppContext.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"
#include "users/UserRecord.h"

namespace yoriai::test {

class GuiTest : public ::testing::Test {
 protected:
  GuiTest() {
    ::setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    MakeDirs(tmp / "config/yoriai");
    MakeDirs(office);
    context = std::make_unique<ui::AppContext>();
    context->net.SetRoot(office);
    context->state.netDir = office;
    ui::SetApp(context.get());
    ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& r) {
      boxes.push_back(r);
      if (answers.empty()) return (r.buttons & QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
      auto a = answers.front();
      answers.pop_front();
      return a;
    });
    ui::SetFileDialogHook([this](const ui::FileDialogRequest& r) {
      fileRequests.push_back(r);
      if (files.empty()) return QString();
      QString f = files.front();
      files.pop_front();
      return f;
    });
  }
  // An office of 山田 (001), 佐藤 (002) and 鈴木 (003), each with a mailbox,
  // and the program running as 山田.
  void SeatAmongThreeColleagues() {
    Bytes people = UserRecordBytes(Sjis("山田"), "001", 1);
    people.Append(UserRecordBytes(Sjis("佐藤"), "002", 2));
    people.Append(UserRecordBytes(Sjis("鈴木"), "003", 3));
    WriteFileBytes(office + "/regist.yra", people.data());
    for (const char* d : {"001", "002", "003"}) MakeDirs(office + "/" + d);
    context->state.userNumber = 1;
    context->state.userNumberText = "001";
    context->state.userName = Sjis("山田");
  }

  // The demo office (and its demo mails, posts and memos when `content`),
  // with local settings that start the program on it as user `number`,
  // whose own settings file holds `userSettings`. The context keeps no
  // office, so the program reads it from the settings as it does at start.
  void StartOnDemoOffice(int number, bool content, const std::string& userSettings = "") {
    SharedDir net(DefaultEnv(), context->prompt, office);
    EXPECT_TRUE(AddDemoOffice(net).ok());
    if (content) {
      EXPECT_TRUE(AddDemoContent(net).ok());
    }
    WriteFileText(tmp / "config/yoriai/yra.ini", "[Environment]\r\nVersion=0.28\r\nNetDir=" + office +
                                                     "\r\nNameNumber=" + std::to_string(number) + "\r\n");
    WriteFileText(office + "/" + UserNumberText(number) + "/yra.ini", userSettings);
    context->net.SetRoot("");
    context->state.netDir.clear();
  }

  ~GuiTest() override {
    ui::SetMessageBoxHook(nullptr);
    ui::SetFileDialogHook(nullptr);
    ui::SetApp(nullptr);
  }

  // Runs `drive` on the next modal dialog as soon as it is open (for
  // dialogs a function under test runs with exec()). Several calls queue
  // up, one per dialog, in order.
  void WhenModal(std::function<void(QWidget*)> drive) {
    pendingModal.push_back(std::move(drive));
    if (pendingModal.size() == 1) PollModal();
  }

  // WhenModal for a dialog: one that `drive` leaves open is ended with -1,
  // so a test that goes wrong fails instead of hanging.
  void WhenDialog(std::function<void(QDialog*)> drive) {
    WhenModal([drive = std::move(drive)](QWidget* modal) {
      auto* dialog = qobject_cast<QDialog*>(modal);
      ASSERT_TRUE(dialog);
      drive(dialog);
      if (dialog->isVisible()) dialog->done(-1);
    });
  }
  // Calls `run`, which opens a modal dialog, with `drive` on that dialog;
  // returns what `run` returns.
  int RunDialog(const std::function<int()>& run, std::function<void(QDialog*)> drive) {
    WhenDialog(std::move(drive));
    return run();
  }

  // Whether a window manager can show the window's whole caption: the
  // caption in the bold title font, with three title-bar buttons (each as
  // wide as the bar is high) on either side of it.
  static bool CaptionFits(const QWidget* window) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const int button = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return window->width() >= QFontMetrics(font).horizontalAdvance(window->windowTitle()) + 6 * button;
  }

  // Makes the window the active one, as the window manager does when it is
  // clicked; whether it became active.
  static bool Activate(QWidget* window) {
    window->activateWindow();
    return WaitUntil([&] { return window->isActiveWindow(); });
  }
  // A key as the window delivers it to the focus widget: offered as a
  // shortcut override (which only keeps shortcuts from taking it), then
  // pressed and released.
  static void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_TRUE(target);
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
    QApplication::sendEvent(target, &override);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
  }
  // Tab moves the focus on from a multi-line body, leaving its text as it
  // was; Ctrl+Tab types a tab there.
  static void ExpectTabLeaves(QPlainTextEdit* edit) {
    ASSERT_TRUE(edit);
    ASSERT_TRUE(Activate(edit->window()));
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    const QString before = edit->toPlainText();
    PressKey(Qt::Key_Tab);
    EXPECT_FALSE(edit->hasFocus()) << edit->objectName().toStdString();
    EXPECT_EQ(edit->toPlainText(), before);
    edit->setFocus();
    PressKey(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->toPlainText(), edit->isReadOnly() ? before : before + "\t");
    edit->setPlainText(before);
  }

  // Whether one of a file dialog's filters ("名前 (*.a *.b);;...") shows the
  // file `name`.
  static bool FilterShows(const QString& filter, const QString& name) {
    for (const QString& one : filter.split(";;")) {
      const QString patterns = one.section('(', -1).section(')', 0, 0);
      for (const QString& pattern : patterns.split(' ', Qt::SkipEmptyParts)) {
        if (QRegularExpression::fromWildcard(pattern).match(name).hasMatch()) return true;
      }
    }
    return false;
  }

  // Every edit, list and drop-down that the window shows has a name for
  // assistive technology: a label that labels it (its buddy), or a name of
  // its own; not what it holds, which the toolkit offers as a name when
  // there is nothing else. Every label shows its text as plain text: a name
  // or title another user typed is never read as markup.
  static void ExpectControlsNamed(QWidget* window) {
    ASSERT_TRUE(window);
    if (qobject_cast<QFileDialog*>(window)) return;  // the toolkit's own
    for (QLabel* label : window->findChildren<QLabel*>()) {
      EXPECT_EQ(label->textFormat(), Qt::PlainText)
          << window->windowTitle().toStdString() << ": label " << label->objectName().toStdString() << " "
          << label->text().toStdString();
    }
    for (QWidget* w : window->findChildren<QWidget*>()) {
      const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w);
      if (!control || !w->isVisibleTo(window)) continue;
      bool inCombo = false;  // a drop-down's own edit and list go by its name
      for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        inCombo |= bool(qobject_cast<QComboBox*>(p));
      if (inCombo) continue;
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      const bool labelled = a && !a->relations(QAccessible::Label).isEmpty();
      EXPECT_TRUE(a && (labelled || !w->accessibleName().isEmpty()))
          << window->windowTitle().toStdString() << ": " << w->metaObject()->className() << " "
          << w->objectName().toStdString();
    }
  }

  // Texts of the message boxes shown so far.
  std::vector<QString> BoxTexts() const {
    std::vector<QString> out;
    for (const auto& b : boxes) out.push_back(b.text);
    return out;
  }

  void PollModal() {
    QTimer::singleShot(5, &modalPolls, [this] {
      if (pendingModal.empty()) return;
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && modal != lastModal) {
        lastModal = modal;
        auto drive = std::move(pendingModal.front());
        pendingModal.pop_front();
        drive(modal);
      }
      if (!pendingModal.empty()) PollModal();
    });
  }

  std::deque<std::function<void(QWidget*)>> pendingModal;
  QPointer<QWidget> lastModal;
  TempDir tmp;
  std::string office = tmp / "office";
  std::unique_ptr<ui::AppContext> context;
  std::vector<ui::MessageBoxRequest> boxes;
  std::deque<QMessageBox::StandardButton> answers;  // next buttons pressed
  std::deque<QString> files;                        // next file dialog answers
  std::vector<ui::FileDialogRequest> fileRequests;  // the file dialogs asked for
  QObject modalPolls;                               // owns the polls of PollModal: none outlives the fixture
};

}  // namespace yoriai::test
