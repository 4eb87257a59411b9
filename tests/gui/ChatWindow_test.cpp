// The handle-name dialog and the chat window, driven by control id: the
// handle, entering and leaving, Enter in the input line, polling by the
// program's poll with its count shared by the windows of one run, trimming
// of the shown lines, the layout, and the main window's chat command and end.
#include "chat/ui/ChatWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Bytes.h"
#include "GuiTest.h"
#include "admin/OfficeSetup.h"
#include "app/ProgramSettings.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Poller.h"
#include "chat/ChatRoom.h"
#include "chat/DemoChat.h"
#include "chat/ui/ChatNameDialog.h"

namespace yoriai::test {
namespace {

// Types `text` a character at a time, as the keyboard would (the byte
// limit refuses what does not fit).
void Type(QLineEdit* edit, const QString& text) {
  for (QChar c : text) edit->insert(c);
}

// Presses and releases `key` on the widget.
void Press(QWidget* widget, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : "");
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

class ChatWindowTest : public GuiTest {
 protected:
  ChatWindowTest() {
    context->state.userNumber = 2;
    context->state.userNumberText = "002";
    context->state.userName = Sjis("佐藤花子");
    ui::ChatWindowPollCounter() = ChatPollCounter();
    // The program's poll asks only the chat.
    context->state.settings.Set(setting::kMailCheckSec, 0);
    context->state.settings.Set(setting::kMsgCheckSec, 0);
    context->state.settings.Set(setting::kBbsCheckSec, 0);
    context->state.settings.Set(setting::kReminder, 0);
  }
  // One tick of the program's poll, waited for until the window shows what
  // the poll's worker found.
  void Tick() {
    poller.Tick();
    ASSERT_TRUE(WaitUntil([&] { return !poller.Busy(); }));
  }
  ~ChatWindowTest() override {
    if (QWidget* open = context->Window(ui::Feature::kChat)) delete open;
  }
  ui::ChatWindow* Open(const char* handle) { return new ui::ChatWindow(Sjis(handle)); }
  static QString Conversation(QWidget* w) { return ui::Control<QPlainTextEdit>(w, 1138)->toPlainText(); }
  static QStringList Members(QWidget* w) {
    QStringList out;
    auto* list = ui::Control<QListWidget>(w, 1178);
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  std::string MemberFile() const { return office + "/cha/user.yra"; }
  std::string ConversationFile() const { return office + "/cha/chat.yra"; }
  const ChatMember ichiro = MakeChatMember(Sjis("一郎"), 3);
  ui::Poller poller{nullptr, 1};
};

TEST_F(ChatWindowTest, HandleNameDialog) {
  struct Case {
    QString typed;
    std::optional<std::string> handle;
    int button;
  } cases[] = {
      {"はなちゃん", Sjis("はなちゃん"), 1},
      {"", Sjis("佐藤花子"), 1},                                    // nothing typed: the display name
      {"あいうえおかきくけこxy", Sjis("あいうえおかきくけこ"), 1},  // the edit keeps 21 bytes, the handle 20
      {"はな", std::nullopt, 2},
  };
  for (const Case& c : cases) {
    auto handle = [&] {
      std::optional<std::string> out;
      RunDialog(
          [&] {
            out = ui::RunChatNameDialog(nullptr);
            return 0;
          },
          [&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Yoriai　チャット");
            ExpectControlsNamed(d);
            EXPECT_TRUE(CaptionFits(d));
            // The note on two lines, each shown whole: the one in parentheses
            // never breaks in the middle.
            auto* note = ui::Control<QLabel>(d, 1189);
            ASSERT_TRUE(note);
            const QStringList lines = note->text().split('\n');
            ASSERT_EQ(lines.size(), 2);
            EXPECT_EQ(lines[1], "（未入力の場合は名前になります）");
            for (const QString& line : lines)
              EXPECT_GE(note->width(), note->fontMetrics().horizontalAdvance(line));
            auto* edit = ui::Control<QLineEdit>(d, 1188);
            ASSERT_TRUE(edit);
            Type(edit, c.typed);
            ui::Control<QPushButton>(d, c.button)->click();
          });
      return out;
    }();
    EXPECT_EQ(handle, c.handle) << c.typed.toStdString();
  }
}

TEST_F(ChatWindowTest, EnteringTalkingAndLeaving) {
  int64_t shown = 0;
  ASSERT_TRUE(EnterChat(context->net, ichiro, shown).ok());
  ASSERT_TRUE(SayLine(context->net, ichiro.handle, Sjis("前の話")).ok());

  ui::ChatWindow* w = Open("はな");
  EXPECT_EQ(w->windowTitle(), "チャット - Yoriai");
  ExpectControlsNamed(w);
  Tick();
  // Only what was said since entering, own entering line included.
  EXPECT_EQ(Conversation(w), "はなさんが入ってきたよ～。\n");
  EXPECT_EQ(Members(w), (QStringList{"一郎", "はな"}));

  // Enter says the line and never reaches the edit; the line shows at the next poll.
  auto* input = ui::Control<QLineEdit>(w, 1176);
  int reachedEdit = 0;
  QObject::connect(input, &QLineEdit::returnPressed, [&reachedEdit] { ++reachedEdit; });
  Type(input, "こんにちは");
  Press(input, Qt::Key_Return);
  EXPECT_EQ(input->text(), "");
  Press(input, Qt::Key_Enter);  // an empty line writes nothing
  EXPECT_EQ(Conversation(w), "はなさんが入ってきたよ～。\n");
  EXPECT_EQ(reachedEdit, 0);
  ASSERT_TRUE(LeaveChat(context->net, ichiro).ok());
  Tick();
  EXPECT_EQ(Conversation(w),
            "はなさんが入ってきたよ～。\nはな > こんにちは\n一郎さんが出ていっちゃたよ～。\n");
  EXPECT_EQ(Members(w), QStringList{"はな"});

  // The input line holds 126 bytes.
  Type(input, QString(127, 'x'));
  EXPECT_EQ(input->text().size(), 126);

  // The last one out empties the room.
  ui::Control<QPushButton>(w, 2)->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(PathExists(MemberFile()));
  EXPECT_FALSE(PathExists(ConversationFile()));
  EXPECT_EQ(context->Window(ui::Feature::kChat), nullptr);
}

TEST_F(ChatWindowTest, PollingCountGoesOnAcrossWindows) {
  // ChatCheckSec 5: every fifth tick.
  context->state.settings.Set(setting::kChatCheckSec, 5);
  ui::ChatWindow* w = Open("はな");
  std::string polled;
  for (int tick = 0; tick < 11; ++tick) {
    ASSERT_TRUE(SayLine(context->net, "x", "y").ok());
    const QString before = Conversation(w);
    Tick();
    polled += Conversation(w) != before ? 'x' : '.';
  }
  EXPECT_EQ(polled, "x....x....x");
  w->close();

  // ChatCheckSec 0: once in the run; a new window does not poll again.
  ui::ChatWindowPollCounter() = ChatPollCounter();
  context->state.settings.Set(setting::kChatCheckSec, 0);
  w = Open("はな");
  Tick();
  EXPECT_EQ(Conversation(w), "はなさんが入ってきたよ～。\n");
  w->close();
  w = Open("はな");
  for (int tick = 0; tick < 3; ++tick) Tick();
  EXPECT_EQ(Conversation(w), "");
  EXPECT_TRUE(Members(w).isEmpty());
}

TEST_F(ChatWindowTest, MoreThanAHundredShownLinesLoseTheFirstFiftyOne) {
  ui::ChatWindow* w = Open("はな");
  for (int n = 1; n <= 100; ++n) ASSERT_TRUE(SayLine(context->net, "x", std::to_string(n)).ok());
  Tick();
  auto* edit = ui::Control<QPlainTextEdit>(w, 1138);
  EXPECT_EQ(edit->document()->blockCount(), 102);  // 101 lines and the empty one after them
  ASSERT_TRUE(SayLine(context->net, "x", "101").ok());
  Tick();
  QStringList lines = Conversation(w).split('\n');
  EXPECT_EQ(lines.size(), 52);
  EXPECT_EQ(lines.front(), "x > 51");
  EXPECT_EQ(lines[lines.size() - 2], "x > 101");
  // The file keeps everything.
  std::string text;
  ASSERT_TRUE(ReadConversation(context->net, text).ok());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 102);
}

TEST_F(ChatWindowTest, ChildrenFollowTheSize) {
  ui::ChatWindow* w = Open("はな");
  w->show();
  w->resize(640, 360);
  QApplication::processEvents();
  const int cw = w->width(), ch = w->height();
  const int h = ui::ControlRowHeight(ui::Control<QLineEdit>(w, 1176));
  EXPECT_EQ(ui::Control<QPlainTextEdit>(w, 1138)->geometry(), QRect(10, 10, cw - 125, ch - h - 30));
  EXPECT_EQ(ui::Control<QLineEdit>(w, 1176)->geometry(), QRect(10, ch - h - 10, cw - 125, h));
  EXPECT_EQ(ui::Control<QListWidget>(w, 1178)->geometry(), QRect(cw - 105, 10, 95, ch - h - 30));
  auto* end = ui::Control<QPushButton>(w, 2);
  EXPECT_EQ(end->geometry(), QRect(cw - 105, ch - h - 10, 2 * h, h));
  EXPECT_EQ(end->text(), "終了");
}

TEST_F(ChatWindowTest, MainWindowOpensRaisesAndClosesTheChat) {
  ASSERT_TRUE(AddDemoOffice(context->net).ok());
  ASSERT_TRUE(AddDemoChat(context->net).ok());  // 佐藤花子 (2) and 鈴木一郎 (3) are in the room
  WriteFileText(tmp / "config/yoriai/yra.ini",
                "[Environment]\r\nVersion=0.28\r\nNetDir=" + office + "\r\nNameNumber=1\r\n");
  context->net.SetRoot("");
  ui::MainWindow main;
  ASSERT_TRUE(main.Start());
  RunDialog(
      [&] {
        main.RunCommand(ui::kCmdChat, false);
        return 0;
      },
      [](QDialog* d) { ui::Control<QPushButton>(d, 1)->click(); });
  QPointer<QWidget> chat = context->Window(ui::Feature::kChat);
  ASSERT_TRUE(chat);
  main.RunCommand(ui::kCmdChat, false);  // raised, no dialog
  EXPECT_EQ(context->Window(ui::Feature::kChat), chat);
  std::vector<ChatMember> present;
  ASSERT_TRUE(ReadChatMembers(context->net, present).ok());
  ASSERT_EQ(present.size(), 3u);
  EXPECT_EQ(present.back(), MakeChatMember(Sjis("山田太郎"), 1));

  main.EndSession();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(chat);
  ASSERT_TRUE(ReadChatMembers(context->net, present).ok());
  EXPECT_EQ(present.size(), 2u);
}

}  // namespace
}  // namespace yoriai::test
