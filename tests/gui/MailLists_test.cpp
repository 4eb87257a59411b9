// The received and sent list windows and the mail views on a mailbox
// filled by delivery: newest first, opening and marking, the password of
// confidential items, deleting with and without the recipient's copy, the
// log, the attachments of the view; the polling's opening of the list.
#include "mail/MailLists.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "Bytes.h"
#include "FaultEnv.h"
#include "GuiTest.h"
#include "UserRecordBytes.h"
#include "WaitUntil.h"
#include "app/ui/MainWindow.h"
#include "mail/Delivery.h"
#include "mail/MailRecord.h"
#include "mail/MailSettings.h"
#include "mail/ui/AttachmentActions.h"
#include "mail/ui/MailDialog.h"
#include "mail/ui/MailView.h"
#include "mail/ui/ReceivedList.h"
#include "phone/PhoneMemo.h"
#include "phone/ui/PhoneMemoDialogs.h"
#include "ui/DesktopNotification.h"
#include "ui/QtText.h"

namespace yoriai::test {
namespace {

// Works as 山田 (001) with 佐藤 (002) as the only colleague. Mails are put in place by delivery, not
// through the mail dialog, and 佐藤's side is checked by reading his lists from disk.
class MailListsTest : public GuiTest {
 protected:
  MailListsTest() {
    // Puts a context over `env` in place of the inherited one, so that tests can make reads fail
    // or the disk run short. `SetApp` has to follow, since functions such as `OpenReceivedList`
    // take no context argument.
    context = std::make_unique<ui::AppContext>(env);
    context->net.SetRoot(office);
    context->state.netDir = office;
    ui::SetApp(context.get());
    // Both user records go into one registry file, one after the other.
    Bytes people = UserRecordBytes(Sjis("山田"), "001", 1);
    people.Append(UserRecordBytes(Sjis("佐藤"), "002", 2));
    WriteFileBytes(office + "/regist.yra", people.data());
    for (const char* d : {"001", "002"}) MakeDirs(office + "/" + d);
    // The number and its text form must agree: 1 and "001" name the same mailbox.
    context->state.userNumber = 1;
    context->state.userNumberText = "001";
    context->state.userName = Sjis("山田");
    // The password the confidential items ask for; the test that opens one types the same "pw".
    context->state.password = {PasswordCheck::Kind::kLegacy, "pw", {}};
  }
  // The lists are closed while `env` still exists. It is destroyed right after this body, ahead of
  // the base class part that holds the context.
  ~MailListsTest() override {
    for (auto f : {ui::Feature::kRcvList, ui::Feature::kSndList}) {
      // Null when the test did not open that list or has closed it already.
      if (QWidget* w = context->Window(f)) w->close();
    }
  }

  // Delivers with a fixed two-line body. The ASSERT leaves only this helper when delivery fails;
  // the calling test goes on and fails at its own checks.
  void Send(int from, int to, const std::string& title, int flags = kMailFlagsNormal,
            std::vector<OutgoingAttachment> attachments = {}) {
    // Indexed by user number, hence the empty entry for 0. Only 1 and 2 are valid for `from` and
    // `to`.
    const char* names[] = {"", "山田", "佐藤"};
    ASSERT_TRUE(DeliverMail(context->net, {from, Sjis(names[from])},
                            {{{Sjis(names[to]), UserNumberText(to)}},
                             Sjis(title),
                             Sjis("本文\r\n二行目"),
                             std::move(attachments),
                             flags})
                    .delivered);
  }
  // Loads the lines through the core as `user` would see them, so 佐藤's lists can be checked
  // without a window. The texts are Shift-JIS, unlike those of the list widgets.
  std::vector<std::string> Lines(int user, int type) {
    std::vector<ListLine> lines;
    EXPECT_TRUE(LoadListBox(context->net, UserNumberText(user), MailList(type), user, lines));
    std::vector<std::string> out;
    for (const ListLine& l : lines) out.push_back(l.text);
    return out;
  }
  QWidget* List(bool sent) { return sent ? ui::OpenSentList() : ui::OpenReceivedList(); }
  static QListWidget* ListOf(QWidget* w) { return ui::Control<QListWidget>(w, ui::kMailList); }
  static QPushButton* Button(QWidget* w, int id) { return ui::Control<QPushButton>(w, id); }
  static QString Label(QWidget* w, int id) { return ui::Control<QLabel>(w, id)->text(); }
  // Double-clicks line `row`.
  static void Open(QWidget* w, int row) {
    QListWidget* list = ListOf(w);
    // The signal is emitted directly, so no mouse position is needed; the row is made current
    // first, as a real double click would do. Opening is modal, so the drive for the view must be
    // queued before this is called.
    list->setCurrentRow(row);
    emit list->itemDoubleClicked(list->item(row));
  }

  // `readFault` chooses an error for each path read, and `freeBytes` sets the disk space reported.
  FaultEnv env;
};

TEST_F(MailListsTest, EnterOpensTheCurrentLineAsADoubleClickDoes) {
  Send(2, 1, "古い");
  Send(2, 1, "新しい");
  QListWidget* list = ListOf(List(false));
  // Row 1 is the older mail. Taking it instead of the top line shows that Enter follows the
  // current row.
  list->setCurrentRow(1);
  QString title;
  WhenDialog([&](QDialog* d) {
    title = ui::Control<QLineEdit>(d, ui::kViewTitle)->text();
    Button(d, ui::kViewEnd)->click();
  });
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Delivered synchronously: when it returns, the view has been opened and closed and `title` is
  // filled.
  QApplication::sendEvent(list, &enter);
  EXPECT_EQ(title, "古い");
}

// A phone memo of the received list opens its own view, the memo marked read.
TEST_F(MailListsTest, APhoneMemoLineOpensThePhoneMemo) {
  const OutgoingPhoneMemo memo{{{Sjis("山田"), "001"}}, Sjis("青空商事 田中"), kCallBackPlease, "1", ""};
  // Memos are delivered to the same received list as mails, which is why `Open` works on this line
  // unchanged.
  ASSERT_TRUE(
      DeliverPhoneMemo(context->net, {2, Sjis("佐藤")}, memo, LocalDateTime(std::time(nullptr))).delivered);
  QWidget* w = List(false);
  QString title, caller;
  // The window title and the caller field are read while the dialog is open and compared only
  // after `Open` has returned.
  WhenDialog([&](QDialog* d) {
    title = d->windowTitle();
    caller = ui::Control<QLineEdit>(d, ui::kTelCaller)->text();
    Button(d, ui::kTelClose)->click();
  });
  Open(w, 0);
  EXPECT_EQ(title, "Yoriai　電話メモ");
  EXPECT_EQ(caller, "青空商事 田中");
  EXPECT_FALSE(ListOf(w)->item(0)->text().startsWith("未読"));
}

TEST_F(MailListsTest, NewestFirstAndOpeningMarksBothCopies) {
  Send(2, 1, "古い");
  Send(2, 1, "新しい");
  QWidget* w = List(false);
  QListWidget* list = ListOf(w);
  ASSERT_EQ(list->count(), 2);
  // The columns of a line are separated by tabs, with the state in front. The other tests use this
  // prefix to tell unread lines.
  EXPECT_TRUE(list->item(0)->text().startsWith("未読\t")) << list->item(0)->text().toStdString();
  EXPECT_TRUE(list->item(0)->text().endsWith("佐藤様\t新しい"));
  EXPECT_TRUE(list->item(1)->text().endsWith("古い"));
  // Nothing is selected when the list opens, so there is nothing to delete or log yet.
  EXPECT_FALSE(Button(w, ui::kMailListDelete)->isEnabled());
  EXPECT_FALSE(Button(w, ui::kMailListLog)->isEnabled());

  QString partner, title, body;
  bool replyEnabled = true, copyOutShown = true;
  WhenDialog([&](QDialog* d) {
    ExpectControlsNamed(d);
    partner = Label(d, ui::kViewPartner);
    title = ui::Control<QLineEdit>(d, ui::kViewTitle)->text();
    body = ui::Control<QPlainTextEdit>(d, ui::kViewBody)->toPlainText();
    replyEnabled = Button(d, ui::kViewReply)->isEnabled();
    // `isHidden` tells whether the button itself was hidden, whatever the visibility of the
    // windows around it.
    copyOutShown = !Button(d, ui::kViewCopyOut)->isHidden();
    Button(d, ui::kViewEnd)->click();
  });
  Open(w, 0);
  EXPECT_EQ(partner, "佐藤様から");
  EXPECT_EQ(title, "新しい");
  EXPECT_EQ(body, "本文\n二行目");
  EXPECT_TRUE(replyEnabled);   // a received mail can be answered
  EXPECT_FALSE(copyOutShown);  // no attachments
  // Opening the view leaves the sender's number in the context as the preset recipient.
  EXPECT_EQ(context->presetRecipient, "002");
  EXPECT_FALSE(list->item(0)->text().startsWith("未読"));
  EXPECT_TRUE(list->item(1)->text().startsWith("未読"));
  // The sender's list changes too. Bytes 2 to 5 of a line are the two Shift-JIS characters of the
  // state: 受信 for the mail that was opened, 未読 for the older one.
  EXPECT_EQ(Lines(2, kListSent)[0].substr(2, 4), Sjis("受信"));
  EXPECT_EQ(Lines(2, kListSent)[1].substr(2, 4), Sjis("未読"));

  // The sent list shows the reply addressed to him, without reply buttons.
  Send(1, 2, "返事");
  QWidget* sent = List(true);
  ASSERT_EQ(ListOf(sent)->count(), 1);
  bool replyHidden = false;
  WhenDialog([&](QDialog* d) {
    partner = Label(d, ui::kViewPartner);
    // Both buttons are hidden in the view of a sent mail, not merely disabled.
    replyHidden = Button(d, ui::kViewReply)->isHidden() && Button(d, ui::kViewPrint)->isHidden();
  });
  Open(sent, 0);
  EXPECT_EQ(partner, "佐藤様へ");
  EXPECT_TRUE(replyHidden);

  // Activated from the keyboard or by the program, both lists show what
  // arrived meanwhile.
  Send(2, 1, "後から");
  Send(1, 2, "追加");
  // Both mails are delivered before either window is activated. Each window has to reread its own
  // file, and since that happens in the event loop the test waits for the new top line.
  for (QWidget* window : {w, sent}) {
    window->activateWindow();
    ASSERT_TRUE(
        WaitUntil([&] { return ListOf(window)->item(0)->text().endsWith(window == w ? "後から" : "追加"); }));
  }
}

// A sender's name that looks like markup shows as the characters it has,
// its control characters as the mark.
TEST_F(MailListsTest, ASendersNameIsShownAsItsCharacters) {
  // The name holds both cases at once: tags that a rich text label would swallow, and a tab, the
  // character that separates the columns of a line.
  ASSERT_TRUE(DeliverMail(context->net, {2, Sjis("<b>x</b>\t1")},
                          {{{Sjis("山田"), "001"}}, Sjis("件名"), Sjis("本文"), {}, kMailFlagsNormal})
                  .delivered);
  QWidget* w = List(false);
  QString partner;
  WhenDialog([&](QDialog* d) {
    ExpectControlsNamed(d);  // every label plain
    partner = Label(d, ui::kViewPartner);
    // Saves a picture only when the variable is set; the checks do not depend on it.
    if (const char* dir = std::getenv("YORIAI_PICTURES")) d->grab().save(QString(dir) + "/markup-sender.png");
    Button(d, ui::kViewEnd)->click();
  });
  Open(w, 0);
  // The tags appear literally, and the tab has become 〓.
  EXPECT_EQ(partner, "<b>x</b>〓1様から");
}

TEST_F(MailListsTest, ConfidentialItemAsksThePassword) {
  Send(2, 1, "親展", kMailFlagsConfidential);
  QWidget* w = List(false);
  int views = 0;
  WhenDialog([](QDialog* d) { d->reject(); });  // the password is not given
  Open(w, 0);
  EXPECT_FALSE(ListOf(w)->item(0)->text().startsWith("未読"));  // marked all the same
  // The sender is told 受信 as well, although the text was not shown.
  EXPECT_EQ(Lines(2, kListSent)[0].substr(2, 4), Sjis("受信"));

  // Drives are taken in the order they were queued: this one answers the password dialog, the next
  // one gets the view that opens after it.
  WhenDialog([](QDialog* d) {
    ui::Control<QLineEdit>(d, 1168)->setText("pw");
    Button(d, 1)->click();
  });
  WhenDialog([&](QDialog* d) {
    ++views;
    EXPECT_EQ(ui::Control<QLineEdit>(d, ui::kViewTitle)->text(), "親展");
  });
  Open(w, 0);
  // Counted in the drive, so the test also fails when the right password does not lead to a view.
  EXPECT_EQ(views, 1);
}

TEST_F(MailListsTest, DeletingReceivedAndSentItems) {
  Send(2, 1, "受け取り");
  QWidget* w = List(false);
  ListOf(w)->setCurrentRow(0);
  answers = {QMessageBox::Cancel};
  // Cancel to the question leaves the line in place; the next click asks again and gets Ok.
  Button(w, ui::kMailListDelete)->click();
  EXPECT_EQ(ListOf(w)->count(), 1);
  answers = {QMessageBox::Ok};
  Button(w, ui::kMailListDelete)->click();
  EXPECT_EQ(ListOf(w)->count(), 0);
  EXPECT_EQ(BoxTexts().back(), "削除しますか？");
  // The sender's line stays and changes its state to 削除.
  EXPECT_EQ(Lines(2, kListSent)[0].substr(2, 4), Sjis("削除"));

  // Sent items: the recipient's unread copy goes only when asked to.
  Send(1, 2, "残す");
  Send(1, 2, "消す");
  QWidget* sent = List(true);
  ASSERT_EQ(ListOf(sent)->count(), 2);
  // `recipientLeft` is the number of mails 佐藤 still has after the deletion, not the number
  // removed.
  struct Case {
    QMessageBox::StandardButton recipientToo;
    size_t recipientLeft;
  };
  // Row 0 is 消す first, and Yes takes 佐藤's copy: two become one. Then 残す is row 0, and No leaves
  // his copy, so the count stays at one. The check of the title after the loop shows which mail is
  // left.
  for (const Case& c : {Case{QMessageBox::Yes, 1}, Case{QMessageBox::No, 1}}) {
    ListOf(sent)->setCurrentRow(0);
    // Two boxes for each deletion: whether to delete at all, then whether the recipient's copy
    // goes too.
    answers = {QMessageBox::Ok, c.recipientToo};
    Button(sent, ui::kMailListDelete)->click();
    EXPECT_EQ(BoxTexts().back(), "送信先のメールも削除しますか？");
    EXPECT_EQ(boxes.back().owner, sent);  // centred on the list, not the main window
    EXPECT_EQ(Lines(2, kListReceived).size(), c.recipientLeft);
    EXPECT_FALSE(Button(sent, ui::kMailListLog)->isEnabled());
  }
  EXPECT_EQ(ListOf(sent)->count(), 0);
  EXPECT_TRUE(Lines(2, kListReceived)[0].ends_with(Sjis("残す")));
}

TEST_F(MailListsTest, LogIsAppendedOldestFirst) {
  Send(2, 1, "一通目");
  Send(2, 1, "二通目");
  const std::string log = tmp / "maillog.txt";
  // An existing log, so the export has to ask before appending.
  WriteFileText(log, "old\r\n");
  QWidget* w = List(false);
  ListOf(w)->selectAll();
  // Makes row 0 current with `Select`, which keeps the other rows selected. The plain call could
  // reduce the selection to that row.
  ListOf(w)->setCurrentRow(0, QItemSelectionModel::Select);
  files = {QString::fromStdString(log)};
  answers = {QMessageBox::Yes};
  Button(w, ui::kMailListLog)->click();
  EXPECT_EQ(BoxTexts().back(), "ファイルが存在します\n追加してもいいですか？");
  EXPECT_TRUE(FilterShows(fileRequests.back().filter, "maillog"));  // also a file without an extension
  const std::string text = ReadText(log);
  // The old text is still in front, followed directly by the rule of 80 dashes that opens the new
  // part.
  EXPECT_TRUE(text.starts_with("old\r\n" + std::string(80, '-')));
  // `npos` is the largest value, so a missing first title fails the comparison too; only the
  // second one needs its own check.
  const size_t first = text.find(Sjis("一通目")), second = text.find(Sjis("二通目"));
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_NE(text.find(Sjis("【受信】")), std::string::npos);
  EXPECT_FALSE(Button(w, ui::kMailListLog)->isEnabled());

  // Cancelling the dialog writes nothing.
  ListOf(w)->setCurrentRow(0);
  // The only path in `files` was used by the first export, so this time the chooser returns
  // nothing, as if cancelled.
  Button(w, ui::kMailListLog)->click();
  EXPECT_EQ(ReadText(log), text);
}

// What cannot be read or written is said, never shown as empty or passed
// over: a body that fails to read, a log that cannot be written.
TEST_F(MailListsTest, AnUnreadableBodyAndAnUnwritableLogAreTold) {
  WriteFileText(tmp / "report.doc", "document");
  // The attachment is needed for the second round of the loop: it makes the delivery write an
  // attachment list.
  Send(2, 1, "一通目", kMailFlagsNormal, {{tmp / "report.doc", "C:\\report.doc", ""}});
  QWidget* w = List(false);
  for (const char* file : {"rcv0001.txt", "fil0001.lst"}) {
    SCOPED_TRACE(file);
    // Returns EIO for paths ending in the given name and 0, no error, for all others. The list
    // itself can still be read, and only the body or the attachment list fails.
    env.readFault = [file](const std::string& p) { return p.ends_with(file) ? EIO : 0; };
    boxes.clear();
    // The message does not replace the view: the dialog still opens and has to be dismissed.
    WhenDialog([&](QDialog* d) { d->reject(); });
    Open(w, 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(BoxTexts().back(), "ファイルの入力に失敗しました");
  }
  // Reads work again from here on, so the message below can only come from writing the log.
  env.readFault = nullptr;

  boxes.clear();
  ListOf(w)->setCurrentRow(0);
  // The folder of this path does not exist. The export must report that instead of creating it, as
  // the last check confirms.
  files = {QString::fromStdString(tmp / "missing/maillog.txt")};
  Button(w, ui::kMailListLog)->click();
  ASSERT_FALSE(boxes.empty());
  EXPECT_TRUE(BoxTexts().back().startsWith("ログファイルに書き込めませんでした"))
      << BoxTexts().back().toStdString();
  EXPECT_FALSE(PathExists(tmp / "missing"));
}

TEST_F(MailListsTest, LogOffersShiftJisThenUtf8AndMboxAndKeepsTheChoice) {
  Send(2, 1, "一通目");
  Send(2, 1, "親展", kMailFlagsConfidential);
  QWidget* w = List(false);
  struct Chosen {
    int format;  // the filter the user takes, -1: as offered
    const char* file;
  };
  std::vector<ui::FileDialogRequest> requests;
  std::vector<int> offered;
  // One entry for each export. The third leaves the filter alone and so shows what is remembered
  // from the second; the fourth switches to mbox.
  std::deque<Chosen> choices = {{-1, "sjis.txt"}, {1, "utf8.txt"}, {-1, "again.txt"}, {2, "mail.mbox"}};
  // `chosenFilter` works both ways: on entry it points to the format offered, and on return it
  // holds the one taken. The hook notes the first before changing the second, with -1 standing for
  // no pointer.
  ui::SetFileDialogHook([&](const ui::FileDialogRequest& r) {
    requests.push_back(r);
    offered.push_back(r.chosenFilter ? *r.chosenFilter : -1);
    const Chosen c = choices.front();
    choices.pop_front();
    if (c.format >= 0 && r.chosenFilter) *r.chosenFilter = c.format;
    return QString::fromStdString(tmp / c.file);
  });
  // Selects every line afresh, since the log button works on the selection and an export leaves
  // none behind.
  auto exportAll = [&] {
    ListOf(w)->clearSelection();
    ListOf(w)->selectAll();
    ListOf(w)->setCurrentRow(0, QItemSelectionModel::Select);
    Button(w, ui::kMailListLog)->click();
  };
  for (int i = 0; i < 3; ++i) {
    WhenDialog([](QDialog* d) { d->reject(); });  // the confidential mail's password: not given
    exportAll();
  }
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].caption, "Yoriai　メールログファイル");
  EXPECT_EQ(requests[0].filter,
            "メールログ Shift-JIS, CR LF (*.txt *);;メールログ UTF-8, LF (*.txt *);;mbox (*.mbox *)");
  EXPECT_EQ(offered, (std::vector<int>{0, 0, 1}));  // Shift-JIS first, then what was taken last
  EXPECT_NE(ReadText(tmp / "sjis.txt").find(Sjis("【受信】")), std::string::npos);
  EXPECT_NE(ReadText(tmp / "utf8.txt").find("【受信】"), std::string::npos);
  EXPECT_EQ(ReadText(tmp / "utf8.txt").find('\r'), std::string::npos);
  // Equal texts show that the remembered format was really applied, not just offered.
  EXPECT_EQ(ReadText(tmp / "again.txt"), ReadText(tmp / "utf8.txt"));

  // The mbox asks the password for the confidential mail; cancelled, it
  // is left out and told.
  WhenDialog([](QDialog* d) { d->reject(); });
  exportAll();
  const std::string mbox = ReadText(tmp / "mail.mbox");
  EXPECT_TRUE(mbox.starts_with("From 002@")) << mbox;
  EXPECT_NE(mbox.find("Subject: =?UTF-8?"), std::string::npos);
  // A further message would start with "From " on a new line. None does, so the confidential mail
  // was left out.
  EXPECT_EQ(mbox.find("\nFrom 002@"), std::string::npos);  // one message
  EXPECT_TRUE(BoxTexts().back().contains("親展の項目は書き出しませんでした"))
      << BoxTexts().back().toStdString();
}

TEST_F(MailListsTest, ViewCopiesAttachmentsOutAndRefusesUnassociatedOnes) {
  WriteFileText(tmp / "report.doc", "document");
  WriteFileText(tmp / "README", "plain");
  // The second attachment has neither an extension nor a title; the view shows its source path in
  // place of the title.
  Send(2, 1, "添付", kMailFlagsNormal,
       {{tmp / "report.doc", "C:\\work\\report.doc", Sjis("見積書")}, {tmp / "README", "C:\\README", ""}});
  QWidget* w = List(false);
  std::vector<ui::FileDialogRequest> requests;
  ui::SetFileDialogHook([&](const ui::FileDialogRequest& r) {
    requests.push_back(r);
    return QString::fromStdString(tmp / "out.doc");
  });
  QStringList titles;
  WhenDialog([&](QDialog* d) {
    auto* list = ui::Control<QListWidget>(d, ui::kViewTitles);
    for (int i = 0; i < list->count(); ++i) titles << list->item(i)->text();
    EXPECT_FALSE(Button(d, ui::kViewCopyOut)->isEnabled());
    list->setCurrentRow(0);
    // The two lists move together, so the same attachment stays current whichever of them is in
    // front.
    EXPECT_EQ(ui::Control<QListWidget>(d, ui::kViewSources)->currentRow(), 0);
    // "document" is eight bytes, so three are not enough.
    env.freeBytes = 3;  // less than the attachment
    Button(d, ui::kViewCopyOut)->click();
    EXPECT_FALSE(PathExists(tmp / "out.doc"));
    EXPECT_EQ(BoxTexts().back(), "ディスクスペースがたりません");
    // Lifts the limit again, and the same click now succeeds.
    env.freeBytes = -1;
    Button(d, ui::kViewCopyOut)->click();
    list->setCurrentRow(1);
    Button(d, ui::kViewOpen)->click();  // a file without an extension has no program
    EXPECT_EQ(BoxTexts().back(), "関連付けされていません");
    Button(d, ui::kViewSwitchList)->click();
    EXPECT_FALSE(ui::Control<QListWidget>(d, ui::kViewSources)->isHidden());
    EXPECT_TRUE(list->isHidden());
  });
  Open(w, 0);
  EXPECT_EQ(titles, (QStringList{"見積書", "C:\\README"}));
  // The refused copy also asked for a target: the free space is checked after the user has picked
  // a file.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].caption, "Yoriai　添付ファイル複写");
  EXPECT_EQ(requests[0].directory, ui::DownloadFolder() + "/report.doc");
  EXPECT_EQ(requests[0].filter, "doc (*.doc);;All (*)");
  EXPECT_EQ(ReadText(tmp / "out.doc"), "document");
}

TEST_F(MailListsTest, ReplyRunsTheMailDialogAndClosesTheView) {
  Send(2, 1, "相談");
  ComposeFill filled;
  bool viewOpenDuringCompose = false;
  QWidget* w = List(false);
  // The click opens the mail dialog modally in its turn: made after this
  // drive returns, so the next one can take it.
  WhenModal([&](QWidget* d) { QTimer::singleShot(0, Button(d, ui::kViewQuote), &QPushButton::click); });
  // Queued after the drive of the view and taken by the second dialog. All that is compared later
  // must be copied out here, before the close button ends it.
  WhenDialog([&](QDialog* mail) {  // the mail dialog, over the view
    filled.title = *ui::ToSjis(ui::Control<QLineEdit>(mail, ui::kMailTitle)->text());
    filled.body = *ui::ToSjis(ui::Control<QPlainTextEdit>(mail, ui::kMailBody)->toPlainText());
    viewOpenDuringCompose = mail->parentWidget() && mail->parentWidget()->isVisible();
    ui::Control<QPushButton>(mail, ui::kMailClose)->click();
  });
  // Returns only when both dialogs are gone, so `filled` is complete.
  Open(w, 0);
  EXPECT_TRUE(viewOpenDuringCompose);
  EXPECT_EQ(filled.title, Sjis("RE:相談"));
  EXPECT_NE(filled.body.find(Sjis("本文")), std::string::npos);
  // No modal window is left: closing the mail dialog, even without sending, has closed the view
  // too.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MailListsTest, DamagedListSaysSoOncePerReturnOfTheUser) {
  QWidget* w = List(false);
  QWidget* other = List(true);
  // Lets the activations from opening both lists run while the file is still in order; otherwise
  // one of them could use up the first message.
  QApplication::processEvents();
  // 300 bytes are one record of 256 and 44 more, so not a whole number of records.
  WriteFileBytes(office + "/001/rcvlst.yra", std::vector<uint8_t>(300, 0));
  // A list rereads its file when it is activated, so it has to lose the activation to the other
  // window first.
  const auto comeBack = [&] {
    other->activateWindow();
    QApplication::processEvents();
    w->activateWindow();
    QApplication::processEvents();
  };
  comeBack();
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"ファイルの形式が違います"});
  comeBack();  // as closing the box activates the list again: no second box
  EXPECT_EQ(BoxTexts().size(), 1u);
  // The return right after a box is the silent one, so the third speaks again: one box, still one,
  // then two.
  comeBack();
  EXPECT_EQ(BoxTexts().size(), 2u);
}

// Runs the real main window and its polling as 佐藤 (002), with the desktop notifications caught by
// hooks.
class MailPollingTest : public GuiTest {
 protected:
  MailPollingTest() {
    // Checks for mail every second, so that the waits stay short, and has the received list opened
    // on arrival.
    StartOnDemoOffice(2, false, "[Environment]\r\nMailCheckSec=1\r\nMailPopup=1\r\n");
    // The first hook keeps summary and body as one string joined by "|", and the click action for
    // later use. The second notes which notices were taken back.
    ui::SetNotificationHook(
        [this](const QString& summary, const QString& body, const std::function<void()>& onClick) {
          notices << summary + "|" + body;
          click = onClick;
        },
        [this](const QString& summary) { withdrawn << summary; });
  }
  ~MailPollingTest() override {
    // The hooks capture `this`, so they are removed before the windows close and the members are
    // gone.
    ui::SetNotificationHook(nullptr);
    for (auto f : {ui::Feature::kRcvList, ui::Feature::kSndList}) {
      if (QWidget* w = context->Window(f)) w->close();
    }
  }
  QStringList notices, withdrawn;
  std::function<void()> click;  // of the newest notice
};

TEST_F(MailPollingTest, NewMailRaisesTheReceivedListAndTellsTheDesktop) {
  ui::MainWindow w;
  ASSERT_TRUE(w.Start());
  w.show();
  // Opens the sent list first, to show that it does not bring the received list with it.
  w.RunCommand(ui::kCmdSent, false);
  ASSERT_TRUE(context->Window(ui::Feature::kSndList));
  EXPECT_EQ(context->Window(ui::Feature::kSndList)->windowTitle(), "送信簿 - Yoriai");
  ExpectControlsNamed(context->Window(ui::Feature::kSndList));
  EXPECT_FALSE(context->Window(ui::Feature::kRcvList));

  // Out of view, the main window cannot tell of new mail itself, so a desktop notice is expected.
  w.showMinimized();
  ASSERT_TRUE(DeliverMail(context->net, {1, Sjis("山田")}, {{{Sjis("佐藤"), "002"}}, Sjis("至急"), "", {}})
                  .delivered);
  // The window is opened by the polling, at a moment the test does not control.
  ASSERT_TRUE(WaitUntil([&] { return bool(context->Window(ui::Feature::kRcvList)); }));
  QListWidget* list = ui::Control<QListWidget>(context->Window(ui::Feature::kRcvList), ui::kMailList);
  EXPECT_TRUE(list->item(0)->text().endsWith("至急"));
  EXPECT_EQ(context->Window(ui::Feature::kRcvList)->windowTitle(), "受信簿 - Yoriai");
  ExpectControlsNamed(context->Window(ui::Feature::kRcvList));
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_TRUE(notices[0].startsWith("新着メール|")) << notices[0].toStdString();
  EXPECT_TRUE(notices[0].endsWith("様からメール\n至急")) << notices[0].toStdString();
  // A click on the notice opens the received list again.
  context->Window(ui::Feature::kRcvList)->close();
  // The closed window is deleted by a posted event. Sending it now makes the context forget the
  // window, so the next check sees a newly opened one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Calling an empty `std::function` throws, so its presence is checked first.
  ASSERT_TRUE(click);
  click();
  ASSERT_TRUE(context->Window(ui::Feature::kRcvList));

  // Without the popup the caption tells, until the received list is opened.
  context->Window(ui::Feature::kRcvList)->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  context->state.settings.Set(setting::kMailPopup, 0);
  w.showNormal();
  ASSERT_TRUE(
      DeliverMail(context->net, {1, Sjis("山田")}, {{{Sjis("佐藤"), "002"}}, Sjis("次"), "", {}}).delivered);
  // The mark at the end of the caption is the only sign of the new mail now; the list must stay
  // closed.
  ASSERT_TRUE(WaitUntil([&] { return w.windowTitle().endsWith(" メール"); }));
  EXPECT_FALSE(context->Window(ui::Feature::kRcvList));
  w.RunCommand(ui::kCmdReceived, false);
  EXPECT_TRUE(context->Window(ui::Feature::kRcvList));
  // Opening the list by command clears the mark.
  EXPECT_FALSE(w.windowTitle().endsWith(" メール"));
  EXPECT_EQ(notices.size(), 1);  // the main window was in view
  w.EndSession();
}

// A phone memo's notice names the caller, not the colleague who took the
// call; the notice goes when the received list is activated.
TEST_F(MailPollingTest, APhoneMemoNoticeNamesTheCallerAndGoesWhenTheListIsActivated) {
  ui::MainWindow w;
  ASSERT_TRUE(w.Start());
  w.showMinimized();
  // The caller is a person outside the office, so he appears as text only; the colleague who took
  // the call is given as the sender of the delivery.
  const OutgoingPhoneMemo memo{{{Sjis("佐藤"), "002"}}, Sjis("青空商事 田中"), kCallBackPlease, "1", ""};
  ASSERT_TRUE(DeliverPhoneMemo(context->net, {1, Sjis("山田太郎")}, memo, LocalDateTime(std::time(nullptr)))
                  .delivered);
  ASSERT_TRUE(WaitUntil([&] { return !notices.isEmpty(); }));
  // The caller takes the place a mail's notice gives to the sender, and 山田太郎 follows on the 受付
  // line.
  EXPECT_EQ(notices[0], "新着メール|青空商事 田中様から電話です\n受付 山田太郎");
  QWidget* list = context->Window(ui::Feature::kRcvList);
  ASSERT_TRUE(list);
  // Forgets what was taken back while the list was opening, so only the activation below counts.
  withdrawn.clear();
  QEvent activated(QEvent::WindowActivate);
  // The event is sent straight to the list, because a minimized session may not give it a real
  // activation.
  QCoreApplication::sendEvent(list, &activated);
  EXPECT_EQ(withdrawn, QStringList{"新着メール"});
  w.EndSession();
}

}  // namespace
}  // namespace yoriai::test
