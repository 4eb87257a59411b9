// The memo window driven by control id on a temporary office, as user 5.
#include "memo/ui/MemoWindow.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "Bytes.h"
#include "FaultEnv.h"
#include "GuiTest.h"
#include "PtyModem.h"
#include "app/ui/MainWindow.h"
#include "store/ListDelete.h"
#include "store/Profile.h"
#include "ui/Printing.h"

namespace yoriai::test {
namespace {

// Drives the memo window through its controls and checks each outcome in the widgets and in the
// files under the office's directory 005. The constructor puts a context over env in place, so
// that a test can make file operations fail. Open has to come before the control helpers, because
// these look their controls up in window. Storing or updating a memo drops the selection, so the
// tests select a row again before they use a button that needs one.
class MemoWindowTest : public GuiTest {
 protected:
  MemoWindowTest() {
    context = std::make_unique<ui::AppContext>(env);
    context->net.SetRoot(office);
    context->state.netDir = office;
    // SetApp gets a bare pointer, so it follows the creation of the context that it points to.
    ui::SetApp(context.get());
    MakeDirs(office + "/005");
    context->state.userNumber = 5;
    context->state.userNumberText = "005";
    context->state.userName = Sjis("山田");
  }
  ~MemoWindowTest() override {
    // The hook set by the print test refers to that test's local variables, so it must not stay in
    // place after the test.
    ui::SetPrintDialogHook(nullptr);
    if (window) window->close();
  }

  void Open() {
    ui::OpenMemoWindow();
    window = context->Window(ui::Feature::kMemo);
    ASSERT_TRUE(window);
  }
  template <typename T = QPushButton>
  T* At(int id) {
    T* control = ui::Control<T>(window, id);
    EXPECT_TRUE(control) << id;
    return control;
  }
  QLineEdit* Title() { return At<QLineEdit>(ui::kMemoTitle); }
  QPlainTextEdit* Text() { return At<QPlainTextEdit>(ui::kMemoText); }
  QListWidget* List() { return At<QListWidget>(ui::kMemoList); }
  void Click(int id) { At(id)->click(); }
  void Enter(const QString& title, const QString& text) {
    Title()->setText(title);
    Text()->setPlainText(text);
  }
  // Which of 削除, 更新, 印刷 and 電話 are enabled.
  std::vector<bool> Enabled() {
    return {At(ui::kMemoDelete)->isEnabled(), At(ui::kMemoUpdate)->isEnabled(),
            At(ui::kMemoPrint)->isEnabled(), At(ui::kMemoDial)->isEnabled()};
  }
  std::string File(const std::string& name) { return ReadText(office + "/005/" + name); }

  FaultEnv env;
  // Turns null by itself when the window is deleted, which lets the destructor test it even after
  // a test has closed the window.
  QPointer<QWidget> window;
};

TEST_F(MemoWindowTest, StoreSelectUpdateAndDelete) {
  Open();
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(window->windowTitle(), "メモ - Yoriai");
  ExpectControlsNamed(window);

  Enter("会議", "議題\n予算");
  ExpectTabLeaves(Text());
  Click(ui::kMemoAdd);
  ASSERT_EQ(List()->count(), 1);
  // The title is the last TAB-separated field of the line; what stands before it is not compared.
  EXPECT_TRUE(List()->item(0)->text().endsWith("\t会議"));
  EXPECT_EQ(File("mem0001.txt"), Scrambled(Sjis("議題\r\n予算")));  // CR LF, as stored texts have it
  EXPECT_EQ(Title()->text(), "会議");  // the fields keep their contents, nothing is selected
  EXPECT_EQ(List()->currentRow(), -1);
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false}));

  // A memo without text gets a line in the list but no text file. The new line goes in at row 0
  // and moves the first memo to row 1.
  Enter("無", "");
  Click(ui::kMemoAdd);
  EXPECT_FALSE(PathExists(office + "/005/mem0002.txt"));

  // Selecting the older memo shows it.
  List()->setCurrentRow(1);
  EXPECT_EQ(Title()->text(), "会議");
  EXPECT_EQ(Text()->toPlainText(), "議題\n予算");
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true}));
  List()->setCurrentRow(0);
  EXPECT_EQ(Text()->toPlainText(), "");  // a memo without text empties the field

  // An emptied text keeps the old one; the title changes.
  List()->setCurrentRow(1);
  Enter("会議2", "");
  Click(ui::kMemoUpdate);
  // Updating drops the selection, so the next lines select the row again and thereby read the memo
  // back from what was stored.
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false}));
  List()->setCurrentRow(1);
  EXPECT_EQ(Title()->text(), "会議2");
  EXPECT_EQ(Text()->toPlainText(), "議題\n予算");

  Click(ui::kMemoDelete);
  EXPECT_EQ(List()->count(), 1);
  // Deleting empties only the title. The text field keeps the words of the deleted memo, and of
  // the four buttons only the delete button goes off.
  EXPECT_EQ(Title()->text(), "");
  EXPECT_EQ(Text()->toPlainText(), "議題\n予算");
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, true, true}));
  EXPECT_FALSE(PathExists(office + "/005/mem0001.txt"));
  // One record of 256 bytes is left of the two, so the list file shrinks with a deletion.
  EXPECT_EQ(ReadFileBytes(office + "/005/memolst.yra").size(), 256u);
  EXPECT_TRUE(BoxTexts().empty());
}

// A memo that cannot be deleted keeps its line, selected, and the user is
// told why; one that cannot be updated keeps its text.
TEST_F(MemoWindowTest, FailuresKeepTheLineAndSayWhy) {
  Open();
  Enter("会議", "議題");
  Click(ui::kMemoAdd);
  List()->setCurrentRow(0);
  // Set only after the memo is stored, since from here on each rename fails with a full disk,
  // whatever the path.
  env.renameFault = [](const std::string&) { return ENOSPC; };
  Click(ui::kMemoDelete);
  EXPECT_EQ(List()->count(), 1);
  EXPECT_EQ(List()->currentRow(), 0);
  EXPECT_EQ(Title()->text(), "会議");
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], kDeleteFailed);

  // The failed deletion left row 0 selected, so this update goes to the same memo without another
  // selection.
  Enter("会議", "新しい議題");
  Click(ui::kMemoUpdate);
  ASSERT_EQ(BoxTexts().size(), 2u);
  EXPECT_TRUE(BoxTexts()[1].startsWith("メモを保存できませんでした\n")) << BoxTexts()[1].toStdString();
  EXPECT_EQ(File("mem0001.txt"), Scrambled(Sjis("議題")));
  env.renameFault = nullptr;
}

TEST_F(MemoWindowTest, TitleRulesAndTextThatCannotBeStored) {
  Open();
  Title()->setText(QString(51, 'a'));
  EXPECT_EQ(Title()->text(), QString(50, 'a'));  // the edit takes 50 bytes
  Title()->clear();
  Click(ui::kMemoAdd);
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"表題がありません"});
  // Shift-JIS has no code for this character, so the text is refused before anything is written,
  // and it stays in the field for the user to correct.
  Enter("t", "😀");
  Click(ui::kMemoAdd);
  EXPECT_EQ(BoxTexts().back(), "保存できない文字が含まれています");
  EXPECT_EQ(Text()->toPlainText(), "😀");
  EXPECT_FALSE(PathExists(office + "/005/memolst.yra"));
}

TEST_F(MemoWindowTest, DialAndPrintTakeTheText) {
  PtyModem modem;
  WriteFileText(tmp / "config/yoriai/yra.ini", "[Modem]\r\nType=1\r\nDevice1=" + modem.device() + "\r\n");
  Open();
  Enter("電話", "山田商事 03-1234-5678");
  Click(ui::kMemoAdd);
  List()->setCurrentRow(0);
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true}));
  QTextCursor cursor = Text()->textCursor();
  // The name and the blank take positions 0 to 4, and the number has 12 characters, so the
  // selection runs from 5 to 5 + 12 = 17.
  cursor.setPosition(5);
  cursor.setPosition(17, QTextCursor::KeepAnchor);
  Text()->setTextCursor(cursor);
  Click(ui::kMemoDial);  // the selection goes to this machine's modem
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"受話器をとって下さい"});
  // The number goes out with its hyphens after the dial command, and ATH then hangs up.
  EXPECT_EQ(modem.ReceivedThrough("ATH\r\n"), "ATDT03-1234-5678\r\nATH\r\n");
  // Moving the cursor without KeepAnchor drops the selection, which is what the second click
  // needs.
  Text()->moveCursor(QTextCursor::End);
  Click(ui::kMemoDial);
  EXPECT_EQ(BoxTexts().back(), "電話番号がありません");  // nothing selected

  const std::string pdf = tmp / "memo.pdf";
  // Takes the place of the print dialog: it sends the output to a PDF file and returns true as if
  // the user had accepted.
  ui::SetPrintDialogHook([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    return true;
  });
  Click(ui::kMemoPrint);
  ASSERT_TRUE(PathExists(pdf));
  EXPECT_GT(ReadFileBytes(pdf).size(), 500u);
  EXPECT_TRUE(window->isEnabled());
}

TEST_F(MemoWindowTest, OneWindowAtItsPlacement) {
  ui::MainWindow main;
  main.RunCommand(ui::kCmdMemo, false);  // command 120 opens it
  window = context->Window(ui::Feature::kMemo);
  ASSERT_TRUE(qobject_cast<ui::MemoWindow*>(window));
  EXPECT_EQ(window->minimumSize(), QSize(400, 250));
  ui::OpenMemoWindow();
  EXPECT_EQ(context->Window(ui::Feature::kMemo), window);  // raised, not made again
  window->close();
  // The closed window is deleted by a posted event. Delivering that event here makes the context's
  // pointer null before the next check.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(context->Window(ui::Feature::kMemo));
  Profile perUser(context->net, office + "/005/yra.ini");
  // -1 is the default for a missing key, so any other value shows that closing the window stored
  // its placement.
  EXPECT_NE(perUser.GetInt("Memo", "Right", -1), -1);
}

}  // namespace
}  // namespace yoriai::test
