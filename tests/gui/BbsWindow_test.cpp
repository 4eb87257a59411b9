// The bulletin-board window, the posting dialog and the read check, driven
// by control id: unread marks and reading, 未読, the poster's commands, the
// mail and print hooks, posting with an attachment, changing, copying an
// attachment out, and the board list.
#include "bbs/ui/BbsWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

#include "Bytes.h"
#include "FaultEnv.h"
#include "GuiTest.h"
#include "UserRecordBytes.h"
#include "app/ui/MainWindow.h"
#include "bbs/Posts.h"
#include "bbs/ui/PostDialog.h"
#include "mail/ui/MailDialog.h"
#include "store/ListDelete.h"
#include "ui/Printing.h"
#include "ui/QtText.h"

namespace yoriai::test {
namespace {

// Two people are registered: 山田, number 1, who sits at the window, and 佐藤, number 2, so a test can
// make a post the user's own or somebody else's. Tests put their posts or raw list files under
// `office`, open the window, work it through `At` by control id and compare the texts `Rows`
// returns. Dialogs are modal, so what is to happen in one is handed to `WhenDialog` before the
// click that opens it.
class BbsWindowTest : public GuiTest {
 protected:
  BbsWindowTest() {
    Bytes people = UserRecordBytes(Sjis("山田"), "001", 1);
    people.Append(UserRecordBytes(Sjis("佐藤"), "002", 2));
    WriteFileBytes(office + "/regist.yra", people.data());
    MakeDirs(office + "/bbs");
    context->state.userNumber = 1;
    context->state.userNumberText = "001";
    context->state.userName = Sjis("山田");
    // The source of the attachment test; its three bytes are compared with the copy saved at the
    // end.
    WriteFileText(tmp / "map.txt", "MAP");
  }
  // The print hook outlives a test, and the one set here captures a test's locals by reference, so
  // it is dropped before anything else can print. The window is closed while the base class still
  // holds `context`.
  ~BbsWindowTest() override {
    ui::SetPrintDialogHook(nullptr);
    if (QWidget* w = context->Window(ui::Feature::kBbs)) w->close();
  }
  // Stores through `AddPost`, without the window or its dialog, so posts can come from a person
  // who is not the current user. A number other than 1 gets 佐藤's name. The assertion leaves this
  // helper, not the calling test.
  void Post(int poster, const char* title, const char* body,
            std::vector<OutgoingAttachment> attachments = {}) {
    const Poster who{poster, poster == 1 ? Sjis("山田") : Sjis("佐藤")};
    int serial = 0;
    ASSERT_TRUE(AddPost(context->net, "bbs", who, {Sjis(title), Sjis(body), std::move(attachments)}, serial));
  }
  // A function that returns a value cannot use ASSERT_TRUE, so a missing control is reported with
  // its id and the null goes back to the caller, which usually dereferences it at once. Without a
  // template argument the control is taken to be a push button.
  template <typename T = QPushButton>
  static T* At(QWidget* w, int id) {
    T* c = ui::Control<T>(w, id);
    EXPECT_TRUE(c) << id;
    return c;
  }
  // A row is one text with tabs between its columns. The read mark comes first, which is why the
  // tests compare the beginning of a row for the mark and its end for the name and title.
  static QStringList Rows(QWidget* w) {
    QStringList rows;
    auto* list = At<QListWidget>(w, ui::kBbsPosts);
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
  }
};

TEST_F(BbsWindowTest, ReadingMarksOnceAndOnlyThePosterMayChange) {
  Post(1, "自分の", "一");
  Post(2, "他人の", "二\r\n三");
  QWidget* w = ui::OpenBulletinBoard();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "掲示板 - Yoriai");
  ExpectControlsNamed(w);
  ASSERT_EQ(Rows(w).size(), 2);
  // The later post stands first: row 0 is 佐藤's, unread for 山田. Row 1 is his own and has an empty
  // mark, since posting counts as reading.
  EXPECT_TRUE(Rows(w)[0].startsWith("未読\t"));
  EXPECT_TRUE(Rows(w)[1].startsWith("\t"));
  for (int id : {ui::kBbsChange, ui::kBbsDelete, ui::kBbsReadCheck, ui::kBbsMail})
    EXPECT_FALSE(At(w, id)->isEnabled());

  At(w, ui::kBbsUnread)->click();
  EXPECT_EQ(At<QListWidget>(w, ui::kBbsPosts)->currentRow(), 0);
  EXPECT_EQ(At<QPlainTextEdit>(w, ui::kBbsBody)->toPlainText(), "二\n三");
  // A mark taken away on display leaves four blanks, unlike the empty column of a post that was
  // already read when the list was filled.
  EXPECT_TRUE(Rows(w)[0].startsWith("    \t"));
  EXPECT_FALSE(At(w, ui::kBbsChange)->isEnabled());
  EXPECT_FALSE(At(w, ui::kBbsDelete)->isEnabled());
  EXPECT_TRUE(At(w, ui::kBbsReadCheck)->isEnabled());
  EXPECT_EQ(context->presetRecipient, "002");
  EXPECT_EQ(ReadFileBytes(office + "/bbs/bbs0002.chk").size(), 64u);  // poster, then the first reading
  // Showing the post again must not log a second reading. Two entries make 64 bytes, so another
  // would bring the file to 96.
  At<QListWidget>(w, ui::kBbsPosts)->setCurrentRow(1);
  At<QListWidget>(w, ui::kBbsPosts)->setCurrentRow(0);
  EXPECT_EQ(ReadFileBytes(office + "/bbs/bbs0002.chk").size(), 64u);

  At<QListWidget>(w, ui::kBbsPosts)->setCurrentRow(1);
  EXPECT_TRUE(At(w, ui::kBbsChange)->isEnabled());
  EXPECT_TRUE(At(w, ui::kBbsDelete)->isEnabled());
  // Both posts are read by now, so there is nothing to jump to and the button answers with a
  // message instead.
  At(w, ui::kBbsUnread)->click();
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"この掲示板に未読はありません"});

  // The answer has to be queued before the click, because the question is put and answered while
  // the click is still running.
  answers.push_back(QMessageBox::Ok);
  At(w, ui::kBbsDelete)->click();
  EXPECT_EQ(boxes.back().text, "削除しますか？");
  EXPECT_EQ(Rows(w).size(), 1);
  EXPECT_FALSE(PathExists(office + "/bbs/bbs0001.txt"));
}

TEST_F(BbsWindowTest, MailAnswersThePosterAndPrintGoesToThePrinter) {
  Post(2, "会議", "本文");
  const std::string pdf = tmp / "post.pdf";
  // Takes the place of the print dialog: it turns the printer to a PDF file and returns true, as
  // if the user had accepted. `pdf` is captured by reference and lives until the test body ends.
  ui::SetPrintDialogHook([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    return true;
  });
  QWidget* w = ui::OpenBulletinBoard();
  // Printing is offered before a row is selected, whereas mail needs a post to answer.
  EXPECT_TRUE(At(w, ui::kBbsPrint)->isEnabled());
  At<QListWidget>(w, ui::kBbsPosts)->setCurrentRow(0);
  ASSERT_TRUE(At(w, ui::kBbsMail)->isEnabled());
  // Selecting the post has itself set the preset recipient to 002, so it is overwritten after the
  // selection. Had the mail dialog used the preset, 山田 would be chosen below instead of 佐藤.
  context->presetRecipient = "001";  // the dialog is addressed by the window, not by what is remembered
  QStringList chosen;
  QString title;
  WhenDialog([&](QDialog* d) {
    for (auto* item : At<QListWidget>(d, ui::kMailRecipients)->selectedItems()) chosen << item->text();
    title = At<QLineEdit>(d, ui::kMailTitle)->text();
  });
  At(w, ui::kBbsMail)->click();
  EXPECT_EQ(chosen, QStringList{"佐藤"});
  EXPECT_EQ(title, "RE:会議");
  At(w, ui::kBbsPrint)->click();
  ASSERT_TRUE(PathExists(pdf));
  EXPECT_GT(ReadFileBytes(pdf).size(), 500u);
}

TEST_F(BbsWindowTest, PostingWithAnAttachmentAndCopyingItOut) {
  QWidget* w = ui::OpenBulletinBoard();
  // File choosers take their answers from `files`: this path for attaching, and further down
  // another one for the place to save the copy.
  files.push_back(QString::fromStdString(tmp / "map.txt"));
  WhenDialog([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Yoriai　掲示板登録");
    ExpectControlsNamed(d);
    EXPECT_EQ(At<QLabel>(d, ui::kPostBoardTitle)->text(), "デフォルト");
    At<QLineEdit>(d, ui::kPostTitle)->setText("地図");
    At<QPlainTextEdit>(d, ui::kPostBody)->setPlainText("駅から5分\n");
    ExpectTabLeaves(At<QPlainTextEdit>(d, ui::kPostBody));
    // The title prompt opens on top of the posting dialog, so its handler is queued from inside
    // the outer handler, ahead of the attach button that brings it up.
    WhenDialog([](QDialog* ask) {
      EXPECT_EQ(ask->windowTitle(), "ファイルタイトル入力");
      ExpectControlsNamed(ask);
      ask->reject();  // Escape does nothing
      EXPECT_TRUE(ask->isVisible());
      At<QLineEdit>(ask, 1144)->setText("会場");
      At(ask, 1)->click();
    });
    At(d, ui::kPostAttach)->click();
    EXPECT_EQ(At<QListWidget>(d, ui::kPostAttachmentTitles)->item(0)->text(), "会場");
    EXPECT_TRUE(FilterShows(fileRequests.back().filter, "Makefile"));  // also a file without an extension
    At(d, ui::kPostStore)->click();
  });
  At(w, ui::kBbsNew)->click();
  ASSERT_EQ(Rows(w).size(), 1);
  EXPECT_TRUE(Rows(w)[0].startsWith("\t"));  // read by its poster
  EXPECT_TRUE(Rows(w)[0].endsWith("山田\t地図"));

  At<QListWidget>(w, ui::kBbsPosts)->setCurrentRow(0);
  EXPECT_EQ(At<QPlainTextEdit>(w, ui::kBbsBody)->toPlainText(), "駅から5分\n");
  // `isVisibleTo` asks whether the button would show along with its window, so the result does not
  // depend on the window itself being on screen. The button appears because the post has an
  // attachment, but stays disabled until a title is selected.
  ASSERT_TRUE(At(w, ui::kBbsCopyOut)->isVisibleTo(w));
  EXPECT_FALSE(At(w, ui::kBbsCopyOut)->isEnabled());
  At<QListWidget>(w, ui::kBbsAttachmentTitles)->setCurrentRow(0);
  EXPECT_EQ(At<QListWidget>(w, ui::kBbsAttachmentTitles)->item(0)->text(), "会場");
  files.push_back(QString::fromStdString(tmp / "out.txt"));
  At(w, ui::kBbsCopyOut)->click();
  EXPECT_EQ(ReadFileBytes(tmp / "out.txt"), (std::vector<uint8_t>{'M', 'A', 'P'}));

  // A new post registered while this one is shown: no post is shown, and
  // neither are its attachments.
  WhenDialog([&](QDialog* d) {
    At<QLineEdit>(d, ui::kPostTitle)->setText("二件目");
    At(d, ui::kPostStore)->click();
  });
  At(w, ui::kBbsNew)->click();
  ASSERT_EQ(Rows(w).size(), 2);
  for (int id : {ui::kBbsAttachmentPaths, ui::kBbsAttachmentTitles, ui::kBbsStoredPaths}) {
    EXPECT_EQ(At<QListWidget>(w, id)->count(), 0) << id;
  }
  EXPECT_FALSE(At(w, ui::kBbsCopyOut)->isVisibleTo(w));
}

TEST_F(BbsWindowTest, ChangingAPlainPostAndTheDialogsRefusals) {
  // One 256-byte record built by hand, with 旧 as its title at offset 76. Byte 2 is not set here,
  // and the check after the change expects 2 there, which shows that the record was rewritten.
  Bytes plain(256);
  plain.U8(1, 3)
      .U16(12, 1)
      .Text(14, Sjis("山田"))
      .U16(36, 4)
      .U16(38, 4)
      .Date(40, 0, 0, 9, 1, 0, 126)
      .Text(76, Sjis("旧"));
  WriteFileBytes(office + "/bbs/bbslst.yra", plain.data());
  QWidget* w = ui::OpenBulletinBoard();
  At<QListWidget>(w, ui::kBbsPosts)->setCurrentRow(0);
  WhenDialog([&](QDialog* d) {
    EXPECT_TRUE(At<QLineEdit>(d, ui::kPostTitle)->isReadOnly());
    EXPECT_EQ(At<QLineEdit>(d, ui::kPostTitle)->text(), "旧");
    At<QPlainTextEdit>(d, ui::kPostBody)->setPlainText("新しい本文");
    // Queued before `reject`, which puts the question and waits for it. Cancel refuses the
    // closing, so the same dialog can go on to store the new text.
    answers.push_back(QMessageBox::Cancel);
    d->reject();  // Escape asks first
    EXPECT_TRUE(d->isVisible());
    At(d, ui::kPostStore)->click();
  });
  At(w, ui::kBbsChange)->click();
  EXPECT_EQ(boxes.back().text, "キャンセルしますか？");
  const std::vector<uint8_t> rec = ReadFileBytes(office + "/bbs/bbslst.yra");
  EXPECT_EQ(rec[2], 2);
  EXPECT_EQ(At<QPlainTextEdit>(w, ui::kBbsBody)->toPlainText(), "新しい本文");
  EXPECT_TRUE(Rows(w)[0].endsWith("\t旧"));

  WhenDialog([&](QDialog* d) {
    At(d, ui::kPostStore)->click();  // no title
    EXPECT_TRUE(d->isVisible());
    // The cancel button closes without a question here: the last box seen after the dialog is
    // still the one about the missing title.
    At(d, ui::kPostCancel)->click();
  });
  At(w, ui::kBbsNew)->click();
  EXPECT_EQ(boxes.back().text, "表題がありません");
}

// The posting dialog on a failing share: a post whose record was appended
// closes the dialog, listed once, with its lesser failure told; one that
// was not stored keeps the dialog open with what was typed.
class BbsWindowFaultTest : public BbsWindowTest {
 protected:
  // Replaces the context made by the base class with one that works on `env`, so the tests can
  // make file operations fail. The user's state belongs to the context and must be filled in
  // again, and `SetApp` must name the new one before a window opens. The files the base class
  // wrote stay in `office`.
  BbsWindowFaultTest() {
    context = std::make_unique<ui::AppContext>(env);
    context->net.SetRoot(office);
    context->state.netDir = office;
    context->state.userNumber = 1;
    context->state.userNumberText = "001";
    context->state.userName = Sjis("山田");
    ui::SetApp(context.get());
  }
  // The window saves its placement through `env` as it closes.
  ~BbsWindowFaultTest() override {
    if (QWidget* w = context->Window(ui::Feature::kBbs)) w->close();
  }
  // Built before the constructor body passes it to the context, but destroyed before the base
  // class lets go of that context. Windows that still write through it must therefore be closed in
  // this class's destructor.
  FaultEnv env;
};

TEST_F(BbsWindowFaultTest, PostedIsReportedAsPostedAndFailedKeepsTheDialog) {
  QWidget* w = ui::OpenBulletinBoard();
  // Makes one attempt to post. The checks sit inside the handler because the dialog is over once
  // the click on the new-post button returns.
  auto post = [&](bool staysOpen) {
    WhenDialog([&, staysOpen](QDialog* d) {
      At<QLineEdit>(d, ui::kPostTitle)->setText("お知らせ");
      At<QPlainTextEdit>(d, ui::kPostBody)->setPlainText("本文");
      At(d, ui::kPostStore)->click();
      EXPECT_EQ(d->isVisible(), staysOpen);
      if (staysOpen) {
        EXPECT_EQ(At<QLineEdit>(d, ui::kPostTitle)->text(), "お知らせ");
        EXPECT_EQ(At<QPlainTextEdit>(d, ui::kPostBody)->toPlainText(), "本文");
      }
    });
    At(w, ui::kBbsNew)->click();
  };
  // A fault function returns the error number for the paths it picks and 0 for the rest. Here the
  // post is stored and listed, and the failure hits just the poster's own mark.
  env.openFault = [](const std::string& p) { return p.ends_with("chk0001.chk") ? EIO : 0; };
  post(false);
  env.openFault = nullptr;
  ASSERT_FALSE(boxes.empty());
  EXPECT_TRUE(boxes.back().text.startsWith(kPostNotMarked)) << boxes.back().text.toStdString();
  EXPECT_EQ(Rows(w).size(), 1);

  // With a budget of 0 writes fail, so this time nothing is stored; -1 lifts the limit again. The
  // one row counted below is the post from the first attempt.
  env.writeBudget = 0;
  post(true);
  env.writeBudget = -1;
  EXPECT_TRUE(boxes.back().text.startsWith(kPostNotStored)) << boxes.back().text.toStdString();
  ASSERT_EQ(Rows(w).size(), 1);

  // Its poster's mark failed, so it is unread for him; reading it while
  // his mark still cannot be set says so and leaves it unread.
  EXPECT_TRUE(Rows(w)[0].startsWith("未読\t"));
  env.openFault = [](const std::string& p) { return p.ends_with("chk0001.chk") ? EIO : 0; };
  At<QListWidget>(w, ui::kBbsPosts)->setCurrentRow(0);
  env.openFault = nullptr;
  // The text is shown although the mark failed; the failure costs the reader nothing but the
  // change of mark.
  EXPECT_EQ(At<QPlainTextEdit>(w, ui::kBbsBody)->toPlainText(), "本文");
  EXPECT_TRUE(boxes.back().text.startsWith("既読にできませんでした\n")) << boxes.back().text.toStdString();
  EXPECT_TRUE(Rows(w)[0].startsWith("未読\t"));

  // A deletion whose list cannot be rewritten is told, and the post stays.
  env.renameFault = [](const std::string& to) { return to.ends_with("bbslst.yra") ? ENOSPC : 0; };
  // The list is replaced by a rename onto bbslst.yra, and that step alone fails. No answer is
  // queued for the question, which still counts as accepted: the last box is the failure, not the
  // question.
  At(w, ui::kBbsDelete)->click();
  env.renameFault = nullptr;
  EXPECT_EQ(boxes.back().text, kDeleteFailed);
  EXPECT_EQ(Rows(w).size(), 1);
}

TEST_F(BbsWindowTest, ReadCheckAndBoardList) {
  Post(2, "確認", "");
  // The number 3 at offset 36 leads to the directory bbs\003 checked below, and offset 76 holds
  // the board's name. The box then has two entries, the default board and this one.
  Bytes boards = Bytes(256).U16(36, 3).Text(76, Sjis("総務"));
  WriteFileBytes(office + "/bbs/bbsttl.yra", boards.data());
  QWidget* w = ui::OpenBulletinBoard();
  auto* combo = At<QComboBox>(w, ui::kBbsBoards);
  ASSERT_EQ(combo->count(), 2);
  At<QListWidget>(w, ui::kBbsPosts)->setCurrentRow(0);
  WhenDialog([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Yoriai　掲示板管理");
    ExpectControlsNamed(d);
    auto* list = At<QListWidget>(d, 1054);
    ASSERT_EQ(list->count(), 2);
    // Both read it: the poster when posting, the user on display just now.
    const QRegularExpression time("\t\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$");
    // 佐藤 read the post first, by posting it, yet is listed second, so the rows do not follow the
    // order of reading.
    EXPECT_TRUE(list->item(0)->text().startsWith("山田") && time.match(list->item(0)->text()).hasMatch());
    EXPECT_TRUE(list->item(1)->text().startsWith("佐藤") && time.match(list->item(1)->text()).hasMatch());
    At(d, 1)->click();
  });
  At(w, ui::kBbsReadCheck)->click();

  combo->setCurrentIndex(1);
  EXPECT_EQ(static_cast<ui::BbsWindow*>(w)->BoardDirectory(), "bbs\\003");
  EXPECT_TRUE(Rows(w).isEmpty());
  w->close();
  // A closed window is deleted through a posted event. Delivering it now makes the next call build
  // a new window that reads the damaged board list.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // 600 bytes are two records of 256 and 88 bytes over, so the file is refused as a whole and the
  // default board alone remains.
  WriteFileBytes(office + "/bbs/bbsttl.yra", Bytes(600).data());
  w = ui::OpenBulletinBoard();
  EXPECT_EQ(At<QComboBox>(w, ui::kBbsBoards)->count(), 1);
  EXPECT_EQ(boxes.back().text, "ファイルの形式が違います");
}

// The polling opens the window on an unread post of the demo office; the
// main window's command raises the one window.
TEST_F(GuiTest, PollingAndCommandOpenTheBulletinBoard) {
  StartOnDemoOffice(3, true);
  {
    ui::MainWindow w;
    ASSERT_TRUE(w.Start());
    // The window is opened by the polling and not by a call made here, so the test has to wait for
    // it.
    WaitUntil([&] { return bool(context->Window(ui::Feature::kBbs)); });
    // A QPointer turns null when its window is deleted, so the comparison after the command cannot
    // succeed on a stale address.
    QPointer<QWidget> opened = context->Window(ui::Feature::kBbs);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(ui::Control<QListWidget>(opened, ui::kBbsPosts)->item(0)->text().startsWith("未読"));
    w.RunCommand(ui::kCmdBulletinBoard, false);
    EXPECT_EQ(context->Window(ui::Feature::kBbs), opened);
    opened->close();
    w.EndSession();
  }
}

}  // namespace
}  // namespace yoriai::test
