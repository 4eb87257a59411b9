// Instant messages on screen: dialog 950 with its recipients, refusals,
// questions and byte limit; the message window taking what arrives; the
// main window's command, the board's button and the polling's opening.
#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Bytes.h"
#include "GuiTest.h"
#include "UserRecordBytes.h"
#include "WaitUntil.h"
#include "app/ui/MainWindow.h"
#include "board/ui/BoardWindow.h"
#include "mail/Groups.h"
#include "mail/MailSettings.h"
#include "mail/ui/GroupDialogs.h"
#include "message/MessageFile.h"
#include "message/ui/MessageDialog.h"
#include "message/ui/MessageWindow.h"
#include "ui/DesktopNotification.h"
#include "ui/PlainTextLimit.h"

namespace yoriai::test {
namespace {

// Follows instant messages from the dialog to the recipient's message.yra and from that file to
// the message window and the desktop notice. Message files hold each byte raised by one, so a test
// that plays the sender writes its text through this helper, while text taken by the program comes
// back plain. Dialogs are modal: the code that operates one is handed over first and runs while
// the call that opened it waits. The last two tests need no office and check the notices by
// themselves.
std::string Scrambled(std::string text) {
  for (char& c : text) c = char(uint8_t(c) + 1);
  return text;
}

class MessageTest : public GuiTest {
 protected:
  MessageTest() {
    SeatAmongThreeColleagues();
    // An empty login.yra makes a user count as running. 001 gets none, and the tests use it as the
    // recipient who is not running.
    for (const char* d : {"002", "003"}) WriteFileBytes(office + "/" + d + "/login.yra", {});
  }
  ~MessageTest() override {
    if (QWidget* w = context->Window(ui::Feature::kMsg)) w->close();
  }
  // Reads the messages as the recipient's program would, so the result is plain Shift-JIS and can
  // be compared without Scrambled.
  std::string Waiting(const std::string& numberText) {
    std::string text;
    EXPECT_TRUE(TakeMessages(context->net, numberText, text).ok());
    return text;
  }
  // Goes through the rows from the top, so the names come in list order, whatever the order in
  // which they were selected.
  static QStringList Selected(QDialog* d) {
    QStringList out;
    auto* names = ui::Control<QListWidget>(d, ui::kMsgRecipientList);
    for (int i = 0; i < names->count(); ++i) {
      if (names->item(i)->isSelected()) out << names->item(i)->text();
    }
    return out;
  }
  static void Type(QDialog* d, const QString& text) {
    ui::Control<QPlainTextEdit>(d, ui::kMsgEdit)->setPlainText(text);
  }
  static void Click(QWidget* w, int id) { ui::Control<QPushButton>(w, id)->click(); }
  // Returns the dialog's result: 1 after sending, 0 after closing, and -1 when drive ends with the
  // dialog still open.
  int Run(std::function<void(QDialog*)> drive, std::string recipient = "") {
    return RunDialog([&] { return ui::RunMessageDialog(nullptr, recipient); }, std::move(drive));
  }
};

TEST_F(MessageTest, SendsToThePresetRecipientAndRefusesWhatIsMissing) {
  const int result = Run(
      [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Yoriai　メッセージ送信");
        ExpectControlsNamed(d);
        EXPECT_TRUE(CaptionFits(d));
        EXPECT_EQ(Selected(d), QStringList{"佐藤"});
        EXPECT_TRUE(ui::Control<QPushButton>(d, ui::kMsgGroup)->isEnabled());
        EXPECT_EQ(ui::Control<QListWidget>(d, ui::kMsgNumberList)->item(2)->text(), "003");
        // The preset recipient is still selected, so only the missing text can cause this refusal.
        // The next click has a text but no recipient, which separates the two checks.
        Click(d, ui::kMsgSend);  // nothing typed
        ui::Control<QListWidget>(d, ui::kMsgRecipientList)->clearSelection();
        Type(d, "会議です\n三階へ");
        Click(d, ui::kMsgSend);
        EXPECT_TRUE(d->isVisible());
        ui::Control<QListWidget>(d, ui::kMsgRecipientList)->item(1)->setSelected(true);
        Click(d, ui::kMsgSend);
      },
      "002");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(BoxTexts(), (std::vector<QString>{kNoMessage, kNoRecipient}));
  const std::string text = Waiting("002");
  // Only the end is compared, because the header starts with the time of sending. Line feeds typed
  // in the dialog are stored as CR LF, and the last line gets one too.
  EXPECT_TRUE(text.ends_with(Sjis("山田様からメッセージです\r\n会議です\r\n三階へ\r\n"))) << text;
}

TEST_F(MessageTest, GroupAllAndTheRecipientsThatCannotGetIt) {
  int group = 0;
  // The group leaves out 002, so choosing it after everyone is selected shows that the group
  // replaces the selection and does not add to it.
  ASSERT_TRUE(CreateGroup(context->net, {1, Sjis("山田")}, Sjis("営業"),
                          {{Sjis("山田"), "001", 1}, {Sjis("鈴木"), "003", 3}}, group)
                  .ok());
  EXPECT_EQ(Run([&](QDialog* d) {
              Click(d, ui::kMsgSelectAll);
              EXPECT_EQ(Selected(d), (QStringList{"山田", "佐藤", "鈴木"}));
              QWidget* groupOwner = nullptr;
              // Has to be set up before the click below, which does not return until the group
              // dialog is closed.
              WhenDialog([&](QDialog* g) {  // mail's group dialog, over this one
                groupOwner = g->parentWidget();
                ui::Control<QListWidget>(g, ui::kGroupList)->setCurrentRow(0);
                Click(g, ui::kGroupChoose);
              });
              Click(d, ui::kMsgGroup);
              EXPECT_EQ(groupOwner, d);
              EXPECT_EQ(Selected(d), (QStringList{"山田", "鈴木"}));
              Type(d, "hello");
              Click(d, ui::kMsgSend);  // 001 does not run: skipped without a word
            }),
            1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(PathExists(office + "/001/message.yra"));
  // This message stays unread, and the loop below relies on it: 003 then refuses another one
  // because one is waiting.
  EXPECT_TRUE(PathExists(office + "/003/message.yra"));

  // Alone, each refusal is told and the dialog stays open with the text.
  for (const auto& [to, told] :
       {std::pair{"003", kRecipientHasWaiting}, std::pair{"001", kRecipientNotRunning}}) {
    SCOPED_TRACE(to);
    // The list of boxes grows over the whole test, so it is emptied to compare only this round's
    // refusal.
    boxes.clear();
    EXPECT_EQ(Run(
                  [&](QDialog* d) {
                    Type(d, "again");
                    Click(d, ui::kMsgSend);
                    EXPECT_TRUE(d->isVisible());
                    EXPECT_EQ(ui::Control<QPlainTextEdit>(d, ui::kMsgEdit)->toPlainText(), "again");
                  },
                  to),
              -1);
    EXPECT_EQ(BoxTexts(), std::vector<QString>{told});
  }
}

TEST_F(MessageTest, QuestionsBeforeSendingAndClosing) {
  // With this setting on, sending asks for confirmation first. The answers below are used up in
  // order, one for each question.
  context->state.settings.Set(setting::kMailSend, 1);
  answers = {QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Ok};
  EXPECT_EQ(Run(
                [&](QDialog* d) {
                  Type(d, "hello");
                  Click(d, ui::kMsgSend);  // "送信しますか？" Cancel
                  EXPECT_TRUE(d->isVisible());
                  d->reject();  // Esc: "キャンセルしますか？" Cancel keeps it
                  EXPECT_TRUE(d->isVisible());
                  d->reject();  // OK closes
                },
                "002"),
            0);
  EXPECT_EQ(BoxTexts(),
            (std::vector<QString>{"送信しますか？", "キャンセルしますか？", "キャンセルしますか？"}));
  EXPECT_FALSE(PathExists(office + "/002/message.yra"));
  boxes.clear();
  EXPECT_EQ(Run([&](QDialog* d) { Click(d, ui::kMsgClose); }), 0);  // 取消 asks nothing
  EXPECT_TRUE(boxes.empty());
}

TEST_F(MessageTest, MessageEditHoldsThreeHundredBytesAsStored) {
  Run([&](QDialog* d) {
    auto* edit = ui::Control<QPlainTextEdit>(d, ui::kMsgEdit);
    ExpectTabLeaves(edit);
    // Each of the 149 characters takes two bytes in Shift-JIS, which makes 298, and the line break
    // fills the limit of 300. The part of an insertion that fits is kept and the rest, here abc,
    // is dropped.
    edit->insertPlainText(QString(149, QChar(0x3042)) + "\n" + "abc");  // 298 + CR LF + 3
    EXPECT_EQ(edit->toPlainText(), QString(149, QChar(0x3042)) + "\n");
    edit->insertPlainText("\n");  // a line break needs two bytes more
    EXPECT_EQ(edit->toPlainText(), QString(149, QChar(0x3042)) + "\n");
    edit->clear();
    // 151 characters would need 302 bytes, so the last one is left out whole and 150 remain.
    edit->insertPlainText(QString(151, QChar(0x3042)));
    EXPECT_EQ(edit->toPlainText().size(), 150);
  });
}

TEST_F(MessageTest, WindowShowsWhatArrivesBelowOnGrey) {
  const std::string first = Sjis("10時00分 佐藤様からメッセージです\r\n一行目\r\n二行目\r\n");
  WriteFileText(office + "/001/message.yra", Scrambled(first));
  // The returned text is what has just arrived, with plain line feeds. On the second call it holds
  // only the second message, while the window shows both.
  EXPECT_EQ(ui::ShowNewMessages(), "10時00分 佐藤様からメッセージです\n一行目\n二行目\n");
  QPointer<QWidget> window = context->Window(ui::Feature::kMsg);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "メッセージ - Yoriai");
  ExpectControlsNamed(window);
  EXPECT_FALSE(PathExists(office + "/001/message.yra"));
  auto* text = ui::Control<QPlainTextEdit>(window, ui::kMsgText);
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_EQ(text->palette().color(QPalette::Base), QColor(192, 192, 192));

  const std::string second = Sjis("10時05分 鈴木様からメッセージです\r\n了解\r\n");
  WriteFileText(office + "/001/message.yra", Scrambled(second));
  EXPECT_EQ(ui::ShowNewMessages(), "10時05分 鈴木様からメッセージです\n了解\n");
  EXPECT_EQ(context->Window(ui::Feature::kMsg), window);  // raised, not a second one
  EXPECT_EQ(text->toPlainText(), ui::FromSjisLines(first + second));

  window->resize(300, 200);
  auto* end = ui::Control<QPushButton>(window, ui::kMsgEnd);
  const int h = ui::ControlRowHeight(end);
  // Margins and the gap are 10 pixels each, hence the 30. With h = 20 the text ends at 10 + 150 =
  // 160 and the button runs from 170 to 190. The button is 2 * h wide and centred on 150.
  EXPECT_EQ(text->geometry(), QRect(10, 10, 280, 200 - h - 30));
  EXPECT_EQ(end->geometry(), QRect(150 - h, 200 - h - 10, 2 * h, h));
  EXPECT_TRUE(end->isDefault());
  end->click();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(MessageTest, WindowClosesItselfWhenTheNetworkDirectoryIsGone) {
  WriteFileText(office + "/001/message.yra", Scrambled("x\r\n"));
  ui::ShowNewMessages();
  QPointer<QWidget> window = context->Window(ui::Feature::kMsg);
  ASSERT_TRUE(window);
  // The new root does not exist, which is how a lost network directory looks to the program.
  context->net.SetRoot(tmp / "unplugged");
  ui::ShowNewMessages();
  // The window is not gone at once, so the test waits until the QPointer turns null, which happens
  // when the window is deleted.
  EXPECT_TRUE(WaitUntil([&] { return !window; }));
}

// Runs the whole program as user 2 of the demo office and collects the desktop notices in a list.
// The hook refers to this object, so the destructor has to remove it before the members go.
class MessageProgramTest : public GuiTest {
 protected:
  MessageProgramTest() {
    StartOnDemoOffice(2, false);
    WriteFileBytes(office + "/002/regist.yra", ReadFileBytes(office + "/regist.yra"));  // the board's people
    ui::SetNotificationHook(
        [this](const QString& summary, const QString& body, const std::function<void()>& onClick) {
          notices << summary + "|" + body;
          click = onClick;
        });
  }
  ~MessageProgramTest() override {
    ui::SetNotificationHook(nullptr);
    if (QWidget* w = context->Window(ui::Feature::kMsg)) w->close();
  }
  QStringList notices;
  std::function<void()> click;  // of the newest notice
};

TEST_F(MessageProgramTest, CommandBoardButtonAndPollingOpenTheMessages) {
  ui::MainWindow w;
  ASSERT_TRUE(w.Start());
  w.show();
  QString caption;
  WhenDialog([&](QDialog* d) { caption = d->windowTitle(); });
  w.RunCommand(ui::kCmdMessage, false);
  EXPECT_EQ(caption, "Yoriai　メッセージ送信");

  // The board's ﾒｯｾｰｼﾞ presets the selected person.
  QPointer<QWidget> board = ui::OpenBoardWindow();
  ASSERT_TRUE(board);
  // Row 1 is user 001, as the preset recipient shows further down.
  ui::Control<QListWidget>(board, 1054)->setCurrentRow(1);
  QStringList chosen;
  WhenDialog([&](QDialog* d) {
    auto* names = ui::Control<QListWidget>(d, ui::kMsgRecipientList);
    for (auto* item : names->selectedItems()) chosen << item->text();
  });
  ui::Control<QPushButton>(board, ui::kBoardMessageButton)->click();
  EXPECT_EQ(chosen.size(), 1);
  EXPECT_EQ(context->presetRecipient, "001");
  board->close();

  // A message while the main window is minimized: the window opens and the desktop is told.
  w.showMinimized();
  WriteFileText(office + "/002/message.yra", Scrambled(Sjis("09時00分 山田様からメッセージです\r\nhi\r\n")));
  // Nothing here asks for the message. The main window's polling has to find the file, so the test
  // waits for the window to appear.
  ASSERT_TRUE(WaitUntil([&] { return bool(context->Window(ui::Feature::kMsg)); }));
  // There is one notice for one message. Its body has plain line feeds and loses the line break at
  // the end.
  EXPECT_EQ(notices, QStringList{"メッセージ|09時00分 山田様からメッセージです\nhi"});
  w.EndSession();
}

// Another user's text reaches the desktop as written: escaped where the
// service reads markup, as it stands where it does not.
TEST(DesktopNotification, BodiesAreTextAndNoticesSayWhatHappened) {
  const QString text = "至急お電話ください <b>&</b> <a href=\"x\">";
  // The list holds the abilities that the notification service reports. Only body-markup among
  // them turns the escaping on.
  EXPECT_EQ(ui::NoticeBody(text, {"body", "actions"}), text);
  EXPECT_EQ(ui::NoticeBody(text, {"body", "body-markup"}),
            "至急お電話ください &lt;b&gt;&amp;&lt;/b&gt; &lt;a href=&quot;x&quot;&gt;");
  struct Case {
    ui::NoticeKind kind;
    const char* summary;
    const char* category;
  } cases[] = {{ui::NoticeKind::kMail, "新着メール", "email.arrived"},
               {ui::NoticeKind::kMessage, "メッセージ", "im.received"},
               {ui::NoticeKind::kBoard, "掲示板", nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(ui::NoticeSummary(c.kind), c.summary);
    const QVariantMap hints = ui::NoticeHints(c.kind);
    EXPECT_EQ(hints.value("desktop-entry").toString(), YORIAI_APP_ID);
    // The board's notice has no category. A missing key reads as an empty string, which is what
    // the null pointer stands for here.
    EXPECT_EQ(hints.value("category").toString(), c.category ? QString(c.category) : QString()) << c.summary;
  }
}

TEST(DesktopNotification, WithoutASessionBusOrATrayNothingHappens) {
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  QSystemTrayIcon tray;  // never shown: the offscreen platform has no tray
  // There is nothing to compare: the test passes when the calls return, with and without a tray,
  // and when the events they may have posted run through.
  ui::NotifyDesktop(&tray, ui::NoticeKind::kMail, "text");
  ui::NotifyDesktop(nullptr, ui::NoticeKind::kMessage, "text");
  ui::WithdrawNotice(ui::NoticeKind::kMail);
  QApplication::processEvents();
}

}  // namespace
}  // namespace yoriai::test
