// The find field of the received list, the bulletin board and the memo
// pad: Ctrl+F takes the keyboard to it, and the list narrows to the lines
// whose title, name or body holds what is typed; the windows look as
// before with the field in their free corner.
#include "ui/FindField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

#include "GuiTest.h"
#include "bbs/Posts.h"
#include "bbs/ui/BbsWindow.h"
#include "mail/Delivery.h"
#include "mail/MailRecord.h"
#include "mail/ui/ReceivedList.h"
#include "memo/MemoPad.h"
#include "memo/ui/MemoWindow.h"

namespace yoriai::test {
namespace {

class FindFieldTest : public GuiTest {
 protected:
  FindFieldTest() {
    SeatAmongThreeColleagues();
    MakeDirs(office + "/bbs");
  }
  ~FindFieldTest() override {
    for (auto f : {ui::Feature::kRcvList, ui::Feature::kBbs, ui::Feature::kMemo}) {
      if (QWidget* w = context->Window(f)) w->close();
    }
  }
  void Mail(int from, const char* title, const char* body) {
    const char* names[] = {"", "山田", "佐藤", "鈴木"};
    ASSERT_TRUE(DeliverMail(context->net, {from, Sjis(names[from])},
                            {{{Sjis("山田"), "001"}}, Sjis(title), Sjis(body), {}, kMailFlagsNormal})
                    .delivered);
  }
  // Types `text` into the window's find field after Ctrl+F and gives back
  // the rows of `list` still shown.
  std::vector<int> Find(QWidget* window, QListWidget* list, const QString& text) {
    window->activateWindow();
    QShortcut* find = nullptr;
    for (QShortcut* s : window->findChildren<QShortcut*>()) {
      if (s->key() == QKeySequence(QKeySequence::Find)) find = s;
    }
    EXPECT_TRUE(find && find->key() == QKeySequence("Ctrl+F"));
    if (find) emit find->activated();
    auto* field = ui::Control<QLineEdit>(window, ui::kFindField);
    EXPECT_TRUE(field);
    if (!field) return {};
    EXPECT_EQ(window->focusWidget(), field);
    field->setText(text);
    Key(field, Qt::Key_Return);  // no waiting for the pause in typing
    std::vector<int> shown;
    for (int row = 0; row < list->count(); ++row) {
      if (!list->isRowHidden(row)) shown.push_back(row);
    }
    return shown;
  }
  static void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }
  // A picture of the window to look at, when YORIAI_PICTURES names a folder.
  static void Picture(QWidget* window, const std::string& name) {
    if (const char* dir = std::getenv("YORIAI_PICTURES"))
      window->grab().save(QString::fromStdString(std::string(dir) + "/" + name));
  }
};

TEST_F(FindFieldTest, ReceivedListNarrowsAsOneTypesAndEscapeShowsAllAgain) {
  Mail(2, "備品", "ﾊﾟｿｺﾝの見積もり");
  Mail(3, "PC 購入", "急ぎ");
  Mail(3, "会議", "議事録");
  QWidget* w = ui::OpenReceivedList();
  w->show();
  auto* list = ui::Control<QListWidget>(w, ui::kMailList);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(Find(w, list, "パソコン"), std::vector<int>{2});   // the body, half-width kana
  EXPECT_EQ(Find(w, list, "ｐｃ"), std::vector<int>{1});       // the title
  EXPECT_EQ(Find(w, list, "鈴木"), (std::vector<int>{0, 1}));  // the sender
  Picture(w, "received.png");
  // The buttons act on the rows as shown: the line keeps its row.
  list->setCurrentRow(1);
  EXPECT_TRUE(ui::Control<QPushButton>(w, ui::kMailListDelete)->isEnabled());
  auto* field = ui::Control<QLineEdit>(w, ui::kFindField);
  Key(field, Qt::Key_Escape);
  EXPECT_TRUE(field->text().isEmpty());
  for (int row = 0; row < list->count(); ++row) EXPECT_FALSE(list->isRowHidden(row));
  // A refill keeps the narrowing.
  EXPECT_EQ(Find(w, list, "会議"), std::vector<int>{0});
  Mail(2, "会議の件", "");
  static_cast<ui::MailListWindow*>(w)->Refill();
  EXPECT_FALSE(list->isRowHidden(0));
  EXPECT_FALSE(list->isRowHidden(1));
  EXPECT_TRUE(list->isRowHidden(2));
}

TEST_F(FindFieldTest, BulletinBoardAndMemoPadNarrowTheirLists) {
  int serial = 0;
  ASSERT_TRUE(
      AddPost(context->net, "bbs", {2, Sjis("佐藤")}, {Sjis("休日"), Sjis("パソコン室は休み"), {}}, serial));
  ASSERT_TRUE(AddPost(context->net, "bbs", {3, Sjis("鈴木")}, {Sjis("連絡"), Sjis("なし"), {}}, serial));
  QWidget* board = ui::OpenBulletinBoard();
  board->show();
  auto* posts = ui::Control<QListWidget>(board, ui::kBbsPosts);
  ASSERT_EQ(posts->count(), 2);
  EXPECT_EQ(Find(board, posts, "ﾊﾟｿｺﾝ"), std::vector<int>{1});
  EXPECT_EQ(Find(board, posts, "すずき"), std::vector<int>{});
  EXPECT_EQ(Find(board, posts, "鈴木"), std::vector<int>{0});
  Picture(board, "board.png");

  const MemoOwner me{1, Sjis("山田")};
  int number = 0;
  ASSERT_TRUE(AddMemo(context->net, me, Sjis("買い物"), Sjis("ＵＳＢケーブル"), number).ok());
  ASSERT_TRUE(AddMemo(context->net, me, Sjis("電話"), Sjis("折り返し"), number).ok());
  ui::OpenMemoWindow();
  QWidget* memo = context->Window(ui::Feature::kMemo);
  ASSERT_TRUE(memo);
  memo->show();
  auto* memos = ui::Control<QListWidget>(memo, ui::kMemoList);
  EXPECT_EQ(Find(memo, memos, "usb"), std::vector<int>{1});
  EXPECT_EQ(Find(memo, memos, "山田"), std::vector<int>{});  // the owner's own name is no match
  Picture(memo, "memo.png");
}

}  // namespace
}  // namespace yoriai::test
