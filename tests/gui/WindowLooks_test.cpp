// How every window and dialog of the program looks as it opens on the demo
// office: its caption (its own, and whole) and the texts of its buttons, labels, tabs and
// column headings whole at the default font, none left in English, no
// control over another or past the window's edge, and where the keyboard
// starts and where Tab takes it. With YORIAI_PICTURES naming a folder each
// one is saved there as a PNG to look at.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <map>

#include "GuiTest.h"
#include "app/ProgramSettings.h"
#include "app/ui/MainWindow.h"
#include "bbs/ui/BbsWindow.h"
#include "board/ui/BoardWindow.h"
#include "calendar/ui/ColleaguesWeekWindow.h"
#include "launcher/LauncherRegions.h"
#include "launcher/ui/LauncherMenuDialogs.h"
#include "mail/ui/FileTitleDialog.h"
#include "mail/ui/GroupDialogs.h"
#include "mail/ui/MailDialog.h"
#include "mail/ui/ReceivedList.h"
#include "message/MessageFile.h"
#include "message/ui/MessageWindow.h"
#include "users/ui/FirstRunDialog.h"
#include "users/ui/LoginDialogs.h"

namespace yoriai::test {
namespace {

// The window texts a user reads: its caption, labels, buttons, group
// titles, tabs and column headings (not the data the lists hold).
std::vector<std::pair<QWidget*, QString>> ShownTexts(QWidget* window) {
  std::vector<std::pair<QWidget*, QString>> out{{window, window->windowTitle()}};
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) continue;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) out.emplace_back(w, b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) out.emplace_back(w, l->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) out.emplace_back(w, g->title());
    if (auto* e = qobject_cast<QLineEdit*>(w)) out.emplace_back(w, e->placeholderText());
    if (auto* t = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < t->count(); ++i) out.emplace_back(w, t->tabText(i));
    }
    if (auto* h = qobject_cast<QHeaderView*>(w)) {
      for (int i = 0; i < h->count(); ++i)
        out.emplace_back(w, h->model()->headerData(i, h->orientation()).toString());
    }
  }
  return out;
}

// Whether a text holds a word in Latin letters other than the system's
// own (OK, the program's name, COM1, the rectangle's LEFT..BOTTOM, LOGIN名,
// the memory figures' USER, GDI and KB, the find field's Ctrl+F); a path
// a label shows is the user's.
bool IsEnglish(QString text) {
  static const QRegularExpression own("OK|Yoriai|COM[1-4]|LEFT|TOP|RIGHT|BOTTOM|LOGIN|USER|GDI|KB|Ctrl\\+F");
  static const QRegularExpression word("[A-Za-z]{2,}");
  return !text.startsWith('/') && word.match(text.remove(own)).hasMatch();
}

QString Describe(const QWidget* w) {
  return QString("%1 %2 \"%3\"")
      .arg(w->metaObject()->className(), w->objectName(),
           qobject_cast<const QAbstractButton*>(w) ? static_cast<const QAbstractButton*>(w)->text()
           : qobject_cast<const QLabel*>(w)        ? static_cast<const QLabel*>(w)->text()
                                                   : QString());
}

// Run at the platform's font and at a larger one (the parameter, in
// points), as a desktop set for easier reading gives it.
class WindowLooksTest : public GuiTest, public ::testing::WithParamInterface<int> {
 protected:
  WindowLooksTest() {
    StartOnDemoOffice(1, true);
    if (GetParam() == 0) return;
    QFont larger = before_;
    larger.setPointSize(GetParam());
    QApplication::setFont(larger);
  }
  ~WindowLooksTest() override { QApplication::setFont(before_); }

  // Everything wrong with the window's looks, one line each.
  static QStringList Faults(QWidget* window) {
    QStringList faults;
    if (!CaptionFits(window)) faults << "caption cut: " + window->windowTitle();
    // The program's own caption alone tells one window on the taskbar from
    // no other (the main window's is the program's and the office's).
    if (window->windowTitle() == ui::kCaption && !qobject_cast<QMainWindow*>(window))
      faults << "caption names no window";
    for (const auto& [w, text] : ShownTexts(window)) {
      if (IsEnglish(text)) faults << "English: " + Describe(w);
    }
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (IsControl(window, w)) faults << ControlFaults(window, w);
    }
    for (QHeaderView* h : window->findChildren<QHeaderView*>()) {
      if (!h->isVisibleTo(window) || h->orientation() != Qt::Horizontal) continue;
      for (int i = 0; i < h->count(); ++i) {
        const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
        const int need = h->fontMetrics().horizontalAdvance(text) +
                         2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        if (!h->isSectionHidden(i) && h->sectionSize(i) < need) faults << "heading cut: " + text;
      }
    }
    for (QTabBar* t : window->findChildren<QTabBar*>()) {
      for (int i = 0; i < t->count(); ++i) {
        if (t->tabRect(i).width() < t->fontMetrics().horizontalAdvance(t->tabText(i)))
          faults << "tab cut: " + t->tabText(i);
      }
    }
    return faults;
  }

  // A control the window shows: what the user reads or works.
  static bool IsControl(const QWidget* window, QWidget* w) {
    return w->isVisibleTo(window) && !w->isWindow() &&
           (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
            qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QGroupBox*>(w));
  }

  // A control cut by the window's edge, too small for its text, or under
  // another control beside it.
  static QStringList ControlFaults(const QWidget* window, QWidget* w) {
    QStringList faults;
    if (!window->rect().contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
      faults << "past the edge: " + Describe(w);
    auto* button = qobject_cast<QPushButton*>(w);
    if (button && !button->text().isEmpty()) {
      const int need = button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')) +
                       button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
      if (button->width() < need)
        faults << QString("button cut: %1 %2 < %3").arg(Describe(w)).arg(w->width()).arg(need);
    }
    auto* label = qobject_cast<QLabel*>(w);
    const bool hinted = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
                        (label && !label->wordWrap() && !label->text().isEmpty());
    if (hinted && (w->width() < w->sizeHint().width() || w->height() < w->sizeHint().height()))
      faults << QString("cut: %1 %2x%3").arg(Describe(w)).arg(w->width()).arg(w->height());
    if (qobject_cast<QGroupBox*>(w) &&
        w->width() < w->minimumSizeHint().width())  // its title, or what it holds
      faults << "group cut: " + static_cast<QGroupBox*>(w)->title();
    if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) &&
        w->height() < w->fontMetrics().height() + 2)
      faults << "too low: " + Describe(w);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {  // its text beside the arrow
      QStyleOptionComboBox option;
      option.initFrom(combo);
      const QRect field =
          combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
      if (field.width() < combo->fontMetrics().horizontalAdvance(combo->currentText()))
        faults << "choice cut: " + combo->currentText();
    }
    for (QWidget* o : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w < o && IsControl(window, o) && o->geometry().intersects(w->geometry()))
        faults << "overlap: " + Describe(w) + " / " + Describe(o);
    }
    return faults;
  }

  // Where the keyboard is as the window opens, then where each Tab takes
  // it until it comes back: the controls' ids (class names for those
  // without one).
  static QStringList TabStops(QWidget* window) {
    if (!Activate(window)) return {"not active"};
    QStringList stops;
    QWidget* start = QApplication::focusWidget();
    if (!start) return {"no focus"};
    for (QWidget* w = start; w && stops.size() < 60;) {
      stops << (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName());
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
      QApplication::sendEvent(w, &press);
      w = QApplication::focusWidget();
      if (w == start) break;
    }
    start->setFocus();
    return stops;
  }

  // Saves the picture; expects no fault, and where the table names them
  // the Tab stops.
  void Look(QWidget* window, const std::string& name) {
    QApplication::processEvents();
    if (const char* dir = std::getenv("YORIAI_PICTURES"))
      window->grab().save(QString("%1/%2-%3.png").arg(dir, QString::fromStdString(name)).arg(GetParam()));
    EXPECT_EQ(Faults(window).join("\n").toStdString(), "") << name;
    if (auto it = kTabStops.find(name); it != kTabStops.end()) {
      EXPECT_EQ(TabStops(window).join(" ").toStdString(), it->second) << name;
    }
  }
  // Where the keyboard starts and each Tab takes it, as the layout reads
  // (a group of radio buttons is one stop, a date edit one per field).
  inline static const std::map<std::string, std::string> kTabStops = {
      {"board", "1054 2 1147 1249"},
      {"board-person", "1054 2 1147 1249 1256 1227 1138 106 1304"},
      {"phone-memo", "1119 1121 1126 1133 1138 1 1116 1175 1174 1173"},
      {"mail-compose",
       "1119 1139 1141 1142 1143 1147 1138 1 1172 1116 1190 1189 1255 1175 1174 1173 1177 108"},
      {"post", "1148 1141 1142 1143 1147 1138 1175 1174 1173 1 1116"},
      {"status-entry", "1021 1157 1187 1024 1037 1038 1050 1 1116"},
      {"calendar", "1203 1148"},
      {"colleagues-week", "1320"},
      {"schedule", "1310 1311 1311 1311 1312 1312 1313 1313 1313 1314 1314 1 2"},
      {"memo", "1176 1138 2 1155 1300 1148"},
      {"chat", "1176 1178 2"},
      {"messages", "2 1138"},
      {"login", "1005 1168 1 2"},
      {"password", "1168 1 2"},
  };
  // The next modal dialog: looked at, then closed.
  void LookAtNextDialog(const std::string& name) {
    WhenModal([this, name](QWidget* d) {
      Look(d, name);
      static_cast<QDialog*>(d)->done(-1);
    });
  }
  // The next modal dialog: looked at, then its button `id` clicked once
  // this call has returned (so a dialog that button opens is the next).
  void LookAtNextDialogAndClick(const std::string& name, int id) {
    WhenModal([this, name, id](QWidget* d) {
      Look(d, name);
      QTimer::singleShot(0, d, [d, id] { ui::Control<QAbstractButton>(d, id)->click(); });
    });
  }
  const QFont before_ = QApplication::font();

  // Clicks button `id` of `window` and looks at the dialog it opens.
  void LookAtDialogOf(QWidget* window, int id, const std::string& name) {
    LookAtNextDialog(name);
    ui::Control<QAbstractButton>(window, id)->click();
  }
};

TEST_P(WindowLooksTest, Commands) {
  ui::MainWindow w;
  ASSERT_TRUE(w.Start());
  w.show();
  Look(&w, "launcher");
  const std::pair<int, const char*> modal[] = {
      {ui::kCmdStatusEntry, "status-entry"},
      {ui::kCmdEnvironment, "environment"},
      {ui::kCmdVersion, "about"},
      {ui::kCmdDestinations, "destinations"},
      {ui::kCmdPhoneMemo, "phone-memo"},
      {ui::kCmdMail, "mail-compose"},
      {ui::kCmdLauncherMenu, "launcher-menu"},
      {ui::kCmdMessage, "message"},
      {ui::kCmdConnectedUsers, "connected"},
      {ui::kCmdPasswordChange, "password-change"},
  };
  for (auto [command, name] : modal) {
    LookAtNextDialog(name);
    w.RunCommand(command, false);
  }
  const std::pair<int, const char*> modeless[] = {
      {ui::kCmdBoard, "board"},       {ui::kCmdReceived, "received"}, {ui::kCmdSent, "sent"},
      {ui::kCmdBulletinBoard, "bbs"}, {ui::kCmdMemo, "memo"},         {ui::kCmdCalendar, "calendar"},
  };
  for (auto [command, name] : modeless) {
    const QWidgetList before = QApplication::topLevelWidgets();
    w.RunCommand(command, false);
    for (QWidget* t : QApplication::topLevelWidgets()) {
      if (!before.contains(t) && t->isVisible()) {
        Look(t, name);
        t->close();
      }
    }
  }
  QMenu* tray = w.trayMenu();
  tray->popup(QPoint(0, 0));
  Look(tray, "tray");
  tray->hide();
  w.EndSession();
}

TEST_P(WindowLooksTest, OpenedFromWindows) {
  ui::MainWindow w;
  ASSERT_TRUE(w.Start());
  w.show();
  // The settings dialogs, page by page.
  for (auto [command, name] :
       {std::pair{ui::kCmdEnvironment, "environment-"}, {ui::kCmdLauncherMenu, "launcher-menu-"}}) {
    WhenModal([this, name = std::string(name)](QWidget* d) {
      auto* tabs = d->findChild<QTabWidget*>();
      for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        Look(d, name + std::to_string(i));
      }
      static_cast<QDialog*>(d)->done(-1);
    });
    w.RunCommand(command, false);
  }

  w.RunCommand(ui::kCmdReceived, false);
  auto* received = static_cast<ui::MailListWindow*>(context->Window(ui::Feature::kRcvList).data());
  auto* lines = ui::Control<QListWidget>(received, ui::kMailList);
  for (auto [row, name] :
       {std::pair{0, "phone-memo-view"}, std::pair{1, "confidential-password"}, std::pair{2, "mail-view"}}) {
    lines->setCurrentRow(row);
    LookAtNextDialog(name);
    received->OpenCurrent();
  }
  received->close();
  LookAtNextDialog("password");
  ui::RunPasswordDialog(&w);
  LookAtNextDialog("auto-login");
  ui::RunAutoLoginDialog(&w);
  LookAtNextDialog("login");
  ui::RunLoginDialog(&w, kRoomSettings);
  LookAtNextDialog("first-run");
  ui::RunFirstRunDialog(&w);
  LookAtNextDialog("self-registration");
  ui::RunSelfRegistrationDialog(&w);

  LookAtNextDialogAndClick("mail-compose", ui::kMailGroup);
  LookAtNextDialogAndClick("groups", ui::kGroupAdd);
  LookAtNextDialog("group-edit");
  LookAtNextDialog("groups-again");
  LookAtNextDialog("mail-compose-again");
  w.RunCommand(ui::kCmdMail, false);

  w.RunCommand(ui::kCmdBoard, false);
  QWidget* board = context->Window(ui::Feature::kBord);
  ui::Control<QListWidget>(board, 1054)->setCurrentRow(1);  // 山田太郎, who has a phone memo
  Look(board, "board-person");
  LookAtDialogOf(board, ui::kBoardPhoneMemosButton, "phone-memo-list");
  board->close();

  w.RunCommand(ui::kCmdBulletinBoard, false);
  QWidget* bbs = context->Window(ui::Feature::kBbs);
  ui::Control<QListWidget>(bbs, ui::kBbsPosts)->setCurrentRow(1);
  Look(bbs, "bbs-post");
  LookAtDialogOf(bbs, ui::kBbsNew, "post");
  LookAtDialogOf(bbs, ui::kBbsReadCheck, "read-check");
  bbs->close();

  w.RunCommand(ui::kCmdCalendar, false);
  QWidget* calendar = context->Window(ui::Feature::kCale);
  LookAtDialogOf(calendar, 1300, "schedule");
  const QWidgetList before = QApplication::topLevelWidgets();
  ui::Control<QAbstractButton>(calendar, 1303)->click();
  for (QWidget* t : QApplication::topLevelWidgets()) {
    if (before.contains(t) || !t->isVisible()) continue;
    Look(t, "colleagues-week");
    LookAtDialogOf(t, ui::kColleaguesChoose, "person-chooser");
    t->close();
  }
  calendar->close();

  ASSERT_TRUE(WriteMessage(context->net, "001", Sjis("佐藤花子"), Sjis("会議は３時からです")).ok());
  ui::ShowNewMessages();
  Look(context->Window(ui::Feature::kMsg), "messages");
  context->Window(ui::Feature::kMsg)->close();

  WhenModal([this](QWidget* d) {
    Look(d, "chat-name");
    QTimer::singleShot(0, d, [d] { ui::Control<QAbstractButton>(d, 1)->click(); });
  });
  w.RunCommand(ui::kCmdChat, false);
  Look(context->Window(ui::Feature::kChat), "chat");
  context->Window(ui::Feature::kChat)->close();

  LauncherRegions regions;
  LoadLauncherRegions(context->config, context->launcherDirs, regions);
  LookAtNextDialog("region");
  ui::RunRegionRectDialog(&w, regions, 0);
  LookAtNextDialog("menu-select");
  ui::RunMenuSelectDialog(&w, regions, Rect{10, 10, 100, 100});
  LookAtNextDialog("file-title");
  ui::RunFileTitleDialog(&w, QString::fromStdString(tmp / "見積書.txt"));
  w.EndSession();
}

INSTANTIATE_TEST_SUITE_P(Fonts, WindowLooksTest, ::testing::Values(0, 12));

}  // namespace
}  // namespace yoriai::test
