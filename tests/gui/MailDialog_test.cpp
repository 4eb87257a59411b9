// The mail dialog on screen: recipients, the title limit, attachments with
// their titles, delivery checked through the core's readers, both ways of
// cancelling, the fills of reply and forward, the body editors' buttons,
// and the broadcast group dialogs behind 同報.
#include "mail/ui/MailDialog.h"

#include <sys/stat.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "Bytes.h"
#include "GuiTest.h"
#include "UserRecordBytes.h"
#include "mail/Compose.h"
#include "mail/Delivery.h"
#include "mail/Groups.h"
#include "mail/MailSettings.h"
#include "mail/Reading.h"
#include "mail/ui/AttachmentActions.h"
#include "mail/ui/FileTitleDialog.h"
#include "mail/ui/GroupDialogs.h"
#include "platform/Cp932.h"
#include "store/ItemName.h"
#include "store/ListFile.h"

namespace yoriai::test {
namespace {

using namespace ui;

// Appends whole UTF-8 strings, so a multi-byte character stays intact. `Repeat("長", 24)` gives 72
// bytes here, which become 48 bytes once converted to Shift-JIS. Zero or negative `times` gives an
// empty string.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Each test queues its outside input first (`files` for the file chooser, `answers` for message
// boxes, `recipient` for the preset), then drives the dialog by control id. Afterwards it checks
// `boxes` and the mailbox files under `office`.
class MailDialogTest : public GuiTest {
 protected:
  // The tests rely on this seating: the current user is 山田 (001), with 佐藤 (002) and 鈴木 (003) as
  // the other lines of the recipient list.
  MailDialogTest() { SeatAmongThreeColleagues(); }

  template <typename T = QWidget>
  static T* C(const QWidget* d, int id) {
    // EXPECT is used because an ASSERT cannot return from a function with a return value. The id
    // is logged before the caller dereferences the pointer, which tells which control was not
    // found.
    T* control = Control<T>(d, id);
    EXPECT_TRUE(control) << id;
    return control;
  }
  static void Click(const QWidget* d, int id) { C<QPushButton>(d, id)->click(); }
  // Returns the texts in row order. With `selectedOnly` the unselected rows are skipped, so an
  // index in the result then no longer matches the row in the list.
  static QStringList Lines(const QWidget* d, int id, bool selectedOnly = false) {
    QStringList out;
    auto* list = C<QListWidget>(d, id);
    for (int i = 0; i < list->count(); ++i) {
      if (!selectedOnly || list->item(i)->isSelected()) out << list->item(i)->text();
    }
    return out;
  }
  static QStringList Selected(const QWidget* d) { return Lines(d, kMailRecipients, true); }
  // Sets the state of every row, so this replaces the selection instead of adding to it: `{"鈴木"}`
  // also deselects a preset 佐藤. Names are matched by exact text, and one without a line has no
  // effect.
  static void Select(const QWidget* d, int id, const QStringList& names) {
    auto* list = C<QListWidget>(d, id);
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(names.contains(list->item(i)->text()));
  }
  // Line breaks come back as a bare "\n", whereas a delivered mail holds "\r\n"; expected texts
  // differ accordingly. Pass `kMailWrappedBody` to read the wrapping editor.
  static QString Body(const QWidget* d, int id = kMailBody) {
    return C<QPlainTextEdit>(d, id)->toPlainText();
  }

  // The dialog as a window opens it for `recipient`.
  int Compose(std::function<void(QDialog*)> drive, const ComposeFill* fill = nullptr) {
    // `recipient` is read through `this` when the dialog is made, so it must be set before the
    // call. `fill` is only borrowed and has to outlive it. The tests see 1 after a delivery that
    // reached someone and 0 after a cancel.
    return RunDialog([this, fill] { return RunMailDialog(nullptr, recipient, fill); }, std::move(drive));
  }
  // The three-digit number of the colleague to preselect, such as "002". Left empty, the dialog
  // opens with nobody selected.
  std::string recipient;

  // Reads the list file through the core, independent of what the dialog shows. A failed read is
  // recorded as a test failure, and the caller still gets whatever vector there is.
  std::vector<ListRecord> Records(const std::string& mailbox, const char* list) {
    std::vector<ListRecord> records;
    EXPECT_TRUE(ReadListRecords(context->net, context->net.MakeUserPath(mailbox, list), records));
    return records;
  }
  // The view of the newest mail of the mailbox's received list.
  MailView NewestReceived(int user) {
    // Three digits and the terminating zero: user 2 becomes "002", the name of the mailbox folder.
    char text[4];
    std::snprintf(text, sizeof text, "%03d", user);
    auto records = Records(text, "rcvlst.yra");
    EXPECT_FALSE(records.empty());
    // EXPECT does not stop the function, so the empty case needs its own return before `front()`.
    // The front record is the newest because the lists are kept newest first.
    return records.empty() ? MailView{} : LoadMailView(context->net, user, records.front(), false);
  }
  // Writes the bytes exactly as given, without converting the encoding or line ends. A caller
  // wanting Shift-JIS passes `Sjis(...)`. Returns the full path, ready for `files`.
  std::string MakeFile(const std::string& name, const std::string& content) {
    const std::string path = tmp / name;
    WriteFileBytes(path, std::vector<uint8_t>(content.begin(), content.end()));
    return path;
  }
};

TEST_F(MailDialogTest, SendsToTheSelectedRecipientsWithTitledAttachments) {
  recipient = "002";
  // Each click on the attach button takes the next path from here, so the order fixes which title
  // dialog belongs to which file. "plan" has no extension on purpose, as the counterpart to
  // ".doc".
  files = {QString::fromStdString(MakeFile("report.doc", "DOC")),
           QString::fromStdString(MakeFile("plan", "PLAN"))};
  const int result = Compose([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Yoriai　メール");
    ExpectControlsNamed(d);
    EXPECT_TRUE(CaptionFits(d));
    EXPECT_EQ(Lines(d, kMailRecipients), QStringList({"山田", "佐藤", "鈴木"}));
    EXPECT_EQ(Lines(d, kMailNumbers), QStringList({"001", "002", "003"}));
    EXPECT_EQ(Selected(d), QStringList{"佐藤"});
    // Selects one more line directly, because `Select` would drop the preset 佐藤. The mail now has
    // two recipients.
    C<QListWidget>(d, kMailRecipients)->item(2)->setSelected(true);

    // 51 bytes typed: the last two-byte character does not fit whole.
    auto* title = C<QLineEdit>(d, kMailTitle);
    title->insert("a" + QString(25, QChar(u'あ')));
    // 24 characters remain: 1 + 24 × 2 = 49 bytes in Shift-JIS. Cutting at 50 bytes instead would
    // leave half of the 25th character.
    EXPECT_EQ(title->text(), "a" + QString(24, QChar(u'あ')));

    // The drive is queued before the click, since the click does not return until the title dialog
    // has closed. Queued afterwards, it would come too late to answer that dialog.
    WhenDialog([](QDialog* t) {
      EXPECT_EQ(t->windowTitle(), "ファイルタイトル入力");
      ExpectControlsNamed(t);
      EXPECT_TRUE(CaptionFits(t));
      EXPECT_TRUE(C<QLabel>(t, kFileTitlePath)->text().endsWith("report.doc"));
      t->reject();  // Esc does nothing
      EXPECT_TRUE(t->isVisible());
      C<QLineEdit>(t, kFileTitleEdit)->insert("見積書");
      Click(t, kFileTitleOk);
    });
    Click(d, kMailAttachAdd);
    WhenDialog([](QDialog* t) { Click(t, kFileTitleOk); });  // no title
    Click(d, kMailAttachAdd);
    // The untitled file still gets a line, an empty one, so that rows of the title list stay in
    // step with rows of the path list.
    EXPECT_EQ(Lines(d, kMailAttachTitles), QStringList({"見積書", ""}));
    C<QPlainTextEdit>(d, kMailBody)->setPlainText("お疲れ様です。\n明日の件");
    ExpectTabLeaves(C<QPlainTextEdit>(d, kMailBody));
    Click(d, kMailSend);
  });
  EXPECT_EQ(result, 1);
  // The streamed text is evaluated only when the check fails, so `front()` is not called on an
  // empty vector.
  EXPECT_TRUE(boxes.empty()) << BoxTexts().front().toStdString();

  // Each recipient's mailbox is checked by itself: title, body and attachments must be complete in
  // both.
  for (int user : {2, 3}) {
    const MailView view = NewestReceived(user);
    EXPECT_EQ(view.title, Sjis("a" + Repeat("あ", 24)));
    EXPECT_EQ(view.partnerLine, Sjis("山田様から"));
    // The editor's "\n" has become "\r\n" in the stored body.
    EXPECT_EQ(view.body.text, Sjis("お疲れ様です。\r\n明日の件"));
    ASSERT_TRUE(view.attachments);
    ASSERT_EQ(view.attachments->size(), 2u);
    EXPECT_EQ((*view.attachments)[0].entry.title, Sjis("見積書"));
    EXPECT_TRUE((*view.attachments)[0].entry.sourcePath.ends_with("report.doc"));
    // The stored file has a name of its own and keeps the extension, while `sourcePath` keeps the
    // name the sender picked. Opening by association depends on that extension.
    EXPECT_TRUE((*view.attachments)[0].file.ends_with(".doc"));
    EXPECT_EQ(ReadFileBytes(context->net.Resolve((*view.attachments)[0].file)),
              std::vector<uint8_t>({'D', 'O', 'C'}));
    EXPECT_EQ((*view.attachments)[1].entry.title, "");
  }
  const auto sent = Records("001", "sndlst.yra");
  // One sent record per recipient, not one per mail. 佐藤 was served first and 鈴木 second, so 鈴木's
  // record is at the front.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].partner, 3);  // newest first
  EXPECT_EQ(sent[1].partner, 2);
  EXPECT_EQ(sent[0].flags, 2);
  // The sender was not among the recipients, so his own received list gained nothing.
  EXPECT_TRUE(Records("001", "rcvlst.yra").empty());
}

TEST_F(MailDialogTest, RefusesWhatIsMissingAndAsksBeforeSendingWhenSet) {
  // Turns on the question before sending. It is put ahead of the checks for recipient and title,
  // so even a click that is then refused shows two boxes.
  context->state.settings.Set(setting::kMailSend, 1);
  // Each refusal's box takes an answer too.
  answers = {QMessageBox::Ok, QMessageBox::Ok,     QMessageBox::Ok,
             QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Ok};
  const int result = Compose([&](QDialog* d) {
    // Takes the first two answers: Ok to the question, then Ok to the box about the recipient.
    Click(d, kMailConfidential);  // nobody selected
    Select(d, kMailRecipients, {"鈴木"});
    Click(d, kMailConfidential);  // no title
    C<QLineEdit>(d, kMailTitle)->setText("至急");
    // The fifth answer is the Cancel. Recipient and title are both present by now, so this alone
    // stops the mail.
    Click(d, kMailConfidential);  // Cancel to the question
    EXPECT_TRUE(d->isVisible());
    // The received list file does not even exist yet, which shows that nothing was written before
    // the question was answered.
    EXPECT_FALSE(context->net.FileExists(context->net.MakeUserPath("003", "rcvlst.yra")));
    Click(d, kMailConfidential);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(BoxTexts(), std::vector<QString>({"送信しますか？", "誰宛ですか", "送信しますか？",
                                              "表題がありません", "送信しますか？", "送信しますか？"}));
  const auto received = Records("003", "rcvlst.yra");
  ASSERT_EQ(received.size(), 1u);
  // 3 here, against 2 in the sent record of the test above: the two send buttons differ in the
  // flags they store.
  EXPECT_EQ(received[0].flags, 3);
  EXPECT_EQ(received[0].PlainTitle(), Sjis("至急"));
  // An empty body writes no body files.
  EXPECT_FALSE(context->net.FileExists(
      MakeItemPath(context->net, "003", received[0].itemNumber, kPrefixRcv, kExtTxt)));
}

TEST_F(MailDialogTest, CancelsAtOnceWithTheCloseButtonAndAfterAskingWithEscape) {
  EXPECT_EQ(Compose([](QDialog* d) { Click(d, kMailClose); }), 0);
  EXPECT_TRUE(boxes.empty());

  // One answer for each press of Escape: the first keeps the dialog, the second closes it.
  answers = {QMessageBox::Cancel, QMessageBox::Ok};
  const int result = Compose([&](QDialog* d) {
    Select(d, kMailRecipients, {"佐藤"});
    C<QLineEdit>(d, kMailTitle)->setText("件名");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // `sendEvent` delivers synchronously, so the dialog's visibility can be checked on the next
    // line. It does not take ownership, so the same event on the stack serves for both presses.
    QApplication::sendEvent(d, &escape);
    EXPECT_TRUE(d->isVisible());
    QApplication::sendEvent(d, &escape);
    EXPECT_FALSE(d->isVisible());
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(BoxTexts(), std::vector<QString>({"キャンセルしますか？", "キャンセルしますか？"}));
  EXPECT_FALSE(context->net.FileExists(context->net.MakeUserPath("002", "rcvlst.yra")));
}

// Delivery that failed for everyone keeps the dialog open with what was
// typed; one that reached someone closes it, naming only who lacks it.
TEST_F(MailDialogTest, StaysOpenWithTheMailWhenNobodyGotItAndNamesOnlyWhoLacksIt) {
  // 鈴木's received list holds the most records its readers take.
  WriteFileText(office + "/003/rcvlst.yra", "");
  // 32767 records of 256 bytes, 8,388,352 bytes in all. The empty file is written first because
  // `resize_file` needs an existing one; it then extends the file with zeros, so no records have
  // to be built.
  std::filesystem::resize_file(office + "/003/rcvlst.yra", 32767 * 256);
  const int failed = Compose([&](QDialog* d) {
    Select(d, kMailRecipients, {"鈴木"});
    C<QLineEdit>(d, kMailTitle)->setText("件名");
    C<QPlainTextEdit>(d, kMailBody)->setPlainText("本文");
    Click(d, kMailSend);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(C<QLineEdit>(d, kMailTitle)->text(), "件名");
    EXPECT_EQ(Body(d), "本文");
    // The selection must survive as well as the texts, so that the user can change the recipients
    // and send again.
    EXPECT_EQ(Selected(d), QStringList{"鈴木"});
    Click(d, kMailClose);
  });
  // The attempt that reached nobody does not count as sent: closing afterwards returns 0, like a
  // plain cancel.
  EXPECT_EQ(failed, 0);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(BoxTexts().back(), "次の方にはメールを届けられませんでした：\n鈴木");

  // Drops the boxes of the first attempt, so that the check below sees the message of this one.
  boxes.clear();
  const int partly = Compose([&](QDialog* d) {
    Select(d, kMailRecipients, {"佐藤", "鈴木"});
    C<QLineEdit>(d, kMailTitle)->setText("件名");
    Click(d, kMailSend);
  });
  // 佐藤 has his copy, so the dialog closes as sent although 鈴木 was not reached. Staying open would
  // invite a second copy to 佐藤.
  EXPECT_EQ(partly, 1);
  EXPECT_EQ(BoxTexts().back(), "次の方にはメールを届けられませんでした：\n鈴木");
  // Exactly one, from the second attempt; the first was not addressed to him.
  EXPECT_EQ(Records("002", "rcvlst.yra").size(), 1u);
}

// Adds a real received mail as the starting point for reply, forward and the attachment actions.
// It is delivered through the core, so the fills work on a view loaded from disk.
class ComposeFillTest : public MailDialogTest {
 protected:
  // A mail from 佐藤 to the current user with one attachment.
  MailView Received(const std::string& title) {
    // The attachment's content and its name "note.txt" are what later checks look for in the
    // copies.
    const std::string file = MakeFile("note.txt", "NOTE");
    OutgoingMail mail{{{Sjis("山田"), "001", true}},
                      Sjis(title),
                      Sjis("一行目\r\n二行目"),
                      {{file, file, Sjis("メモ")}},
                      kMailFlagsNormal};
    // Delivers as user 2 to 001, then loads the view as user 1 sees it. A failed delivery is
    // recorded here, before the view is read.
    EXPECT_TRUE(DeliverMail(context->net, {2, Sjis("佐藤")}, mail).delivered);
    return NewestReceived(1);
  }
};

TEST_F(ComposeFillTest, ReplyWithQuoteSelectsTheSenderAndQuotesTheBody) {
  const MailView view = Received("打合せ");
  // The view supplies the sender's number, which `Compose` hands to the dialog. The fill itself is
  // not what selects 佐藤.
  recipient = view.presetRecipient;
  // A reply is given no attachments, unlike the forward below.
  const ComposeFill fill =
      FillFromView(ComposeMode::kReplyWithQuote, view.title, view.body.text, view.partnerLine, {});
  const int result = Compose(
      [&](QDialog* d) {
        EXPECT_EQ(Selected(d), QStringList{"佐藤"});
        EXPECT_EQ(C<QLineEdit>(d, kMailTitle)->text(), "RE:打合せ");
        // Each line of the original gets its own ">", and no partner line is put above the
        // quotation.
        EXPECT_EQ(Body(d), ">一行目\n>二行目");
        Click(d, kMailClose);
      },
      &fill);
  EXPECT_EQ(result, 0);
}

TEST_F(ComposeFillTest, ForwardStoresTheAttachmentsAnewForTheNewRecipient) {
  // 48 bytes: "FWD:" would make 52, cut at a character boundary.
  const MailView view = Received(Repeat("長", 24));
  // Set on purpose although a forward must ignore it: the first check in the dialog expects nobody
  // selected.
  recipient = "002";
  const ComposeFill fill =
      FillFromView(ComposeMode::kForward, view.title, view.body.text, view.partnerLine, *view.attachments);
  const int result = Compose(
      [&](QDialog* d) {
        EXPECT_TRUE(Selected(d).isEmpty());
        const QString title = C<QLineEdit>(d, kMailTitle)->text();
        // 4 + 23 × 2 = 50 bytes, exactly full. The 24th character would make 52 and is dropped
        // whole.
        EXPECT_EQ(title, "FWD:" + QString(23, QChar(u'長')));
        EXPECT_EQ(Body(d), "佐藤様から\n>一行目\n>二行目");
        EXPECT_EQ(Lines(d, kMailAttachTitles), QStringList{"メモ"});
        // The path list shows the file stored in the mailbox, not the "note.txt" of the sender's
        // machine.
        EXPECT_TRUE(Lines(d, kMailAttachPaths).front().endsWith("att0001.txt"));
        Select(d, kMailRecipients, {"鈴木"});
        Click(d, kMailSend);
      },
      &fill);
  EXPECT_EQ(result, 1);
  const MailView forwarded = NewestReceived(3);
  ASSERT_TRUE(forwarded.attachments);
  ASSERT_EQ(forwarded.attachments->size(), 1u);
  EXPECT_EQ((*forwarded.attachments)[0].entry.title, Sjis("メモ"));
  // The new copy lies in 鈴木's own folder instead of pointing into 001's, so the forwarded mail
  // does not depend on the original being kept.
  EXPECT_TRUE((*forwarded.attachments)[0].file.starts_with(office + "/003/att"));
  EXPECT_EQ(ReadFileBytes(context->net.Resolve((*forwarded.attachments)[0].file)),
            std::vector<uint8_t>({'N', 'O', 'T', 'E'}));
}

TEST_F(MailDialogTest, BodyButtonsQuoteWrapAndInsertFiles) {
  // One file for each of the four clicks on the insert button, in this order: too large, Shift-JIS
  // with CR LF, UTF-8 with LF, and not text.
  files = {QString::fromStdString(MakeFile("big.txt", std::string(32768, 'x'))),
           QString::fromStdString(MakeFile("add.txt", Sjis("追記\r\n"))),
           QString::fromStdString(
               MakeFile("linux.txt", "\xE6\x9C\xAC\xE6\x96\x87\n\xE4\xBA\x8C\n")),  // 本文 二, UTF-8
           QString::fromStdString(MakeFile("photo.jpg", "\xFF\xD8\xFF\xE0"))};
  Compose([&](QDialog* d) {
    auto* body = C<QPlainTextEdit>(d, kMailBody);
    auto* wrapped = C<QPlainTextEdit>(d, kMailWrappedBody);
    EXPECT_EQ(body->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(wrapped->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Two editors share one place, with only one shown at a time; the wrap button carries the text
    // across.
    EXPECT_FALSE(wrapped->isVisible());
    body->setPlainText("一行目\n二行目\n三行目");
    // From the middle of the first line to the middle of the second.
    QTextCursor cursor = body->textCursor();
    // The anchor at 1 is after 一. Each line is three characters and a break, so position 5 is
    // after 二. The selection covers both lines only in part, yet quoting marks them from their
    // start.
    cursor.setPosition(1);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    body->setTextCursor(cursor);
    Click(d, kMailQuote);
    EXPECT_EQ(Body(d), ">一行目\n>二行目\n三行目");

    Click(d, kMailWrap);
    EXPECT_TRUE(wrapped->isVisible());
    EXPECT_FALSE(body->isVisible());
    EXPECT_EQ(Body(d, kMailWrappedBody), ">一行目\n>二行目\n三行目");

    Click(d, kMailInsertFile);  // 32768 bytes: refused
    EXPECT_EQ(BoxTexts(), std::vector<QString>{"ファイルが大きすぎます"});
    Click(d, kMailInsertFile);
    // The refused file left the text as it was, and this one lands at the end, its CR LF turned
    // into a single break.
    EXPECT_EQ(Body(d, kMailWrappedBody), ">一行目\n>二行目\n三行目追記\n");
    Click(d, kMailWrap);
    EXPECT_TRUE(body->isVisible());
    // Switching back takes along what was inserted while the wrapped editor was in front.
    EXPECT_EQ(Body(d), ">一行目\n>二行目\n三行目追記\n");
    Click(d, kMailInsertFile);
    EXPECT_EQ(Body(d), ">一行目\n>二行目\n三行目追記\n本文\n二\n");
    Click(d, kMailInsertFile);  // neither encoding: told, body unchanged
    EXPECT_EQ(BoxTexts().back(), QString(kNotATextFile));
    EXPECT_EQ(Body(d), ">一行目\n>二行目\n三行目追記\n本文\n二\n");
    Click(d, kMailClose);
  });
}

TEST_F(MailDialogTest, DeletesTheAttachmentSelectedInEitherList) {
  files = {QString::fromStdString(MakeFile("a.txt", "A")), QString::fromStdString(MakeFile("b.txt", "B")),
           QString::fromStdString(MakeFile("c.txt", "C"))};
  Compose([&](QDialog* d) {
    // Builds three rows, 一 for a.txt, 二 for b.txt and 三 for c.txt. The title drive is queued anew
    // for each click.
    for (const char* title : {"一", "二", "三"}) {
      WhenDialog([title](QDialog* t) {
        C<QLineEdit>(t, kFileTitleEdit)->setText(title);
        Click(t, kFileTitleOk);
      });
      Click(d, kMailAttachAdd);
    }
    auto* paths = C<QListWidget>(d, kMailAttachPaths);
    auto* titles = C<QListWidget>(d, kMailAttachTitles);
    // Row 0 of the paths removes a.txt with 一, leaving 二 and 三. Row 1 of the titles is then 三, so
    // deleting it takes c.txt along and only b.txt with 二 remains.
    paths->setCurrentRow(0);
    Click(d, kMailAttachDelete);
    Click(d, kMailAttachSwitch);
    EXPECT_TRUE(titles->isVisible());
    EXPECT_FALSE(paths->isVisible());
    titles->setCurrentRow(1);
    Click(d, kMailAttachDelete);
    EXPECT_EQ(Lines(d, kMailAttachTitles), QStringList{"二"});
    ASSERT_EQ(paths->count(), 1);
    EXPECT_TRUE(paths->item(0)->text().endsWith("b.txt"));
    Click(d, kMailClose);
  });
}

// Launches nothing and keeps each argument vector, so the test can see what would have been run
// and with which file.
struct RecordingStarter final : ProgramStarter {
  void Start(const std::vector<std::string>& argv) override { started.push_back(argv); }
  std::vector<std::vector<std::string>> started;
};

TEST_F(ComposeFillTest, CopiesOutUnderTheSendersNameAndOpensWithTheAssociation) {
  const MailView view = Received("資料");
  const ListedAttachment& attachment = view.attachments->front();
  std::vector<FileDialogRequest> asked;
  const std::string target = tmp / "copied.txt";
  // Takes the place of the file chooser: it records what was asked and answers with `target`.
  SetFileDialogHook([&](const FileDialogRequest& r) {
    asked.push_back(r);
    return QString::fromStdString(target);
  });
  CopyOutAttachmentByDialog(nullptr, attachment);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_EQ(asked[0].caption, "Yoriai　添付ファイル複写");
  // The name offered is the sender's, not that of the stored file.
  EXPECT_EQ(asked[0].directory, DownloadFolder() + "/note.txt");
  EXPECT_EQ(asked[0].filter, "txt (*.txt);;All (*)");
  EXPECT_EQ(ReadFileBytes(target), std::vector<uint8_t>({'N', 'O', 'T', 'E'}));

  // Associates txt with a command line. The starter must get "editor", "-r" and, where the pattern
  // ^.txt stands, the path of the copy as the last argument.
  std::string ini = "[Extensions]\r\ntxt=editor -r ^.txt\r\n";
  WriteFileBytes(context->config.root() + "/win.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
  // The program gets a read-only copy under the sender's name in a folder
  // of this user's only, never the shared stored file.
  MakeDirs(tmp / "run");
  // A runtime directory is meant to be accessible to its owner only. Setting the mode explicitly
  // makes this independent of the umask.
  ASSERT_EQ(::chmod((tmp / "run").c_str(), 0700), 0);
  ::setenv("XDG_RUNTIME_DIR", (tmp / "run").c_str(), 1);
  RecordingStarter starter;
  OpenAttachmentOf(nullptr, attachment, starter);
  OpenAttachmentOf(nullptr, attachment, starter);
  ASSERT_EQ(starter.started.size(), 2u);
  const std::string copy = starter.started[0].back();
  // Everything but the last argument; the path varies from one opening to the next and is checked
  // separately.
  EXPECT_EQ(std::vector<std::string>(starter.started[0].begin(), starter.started[0].end() - 1),
            std::vector<std::string>({"editor", "-r"}));
  // `rfind` from position 0 can match only at the start, so this is a test for the prefix.
  EXPECT_EQ(copy.rfind(tmp / "run/yoriai-attachments-", 0), 0u) << copy;
  // "/note.txt" is nine characters, so the last path component must be exactly the sender's name.
  EXPECT_EQ(copy.substr(copy.size() - 9), "/note.txt");
  EXPECT_NE(starter.started[1].back(), copy);  // each opening its own copy
  EXPECT_EQ(ReadFileBytes(copy), std::vector<uint8_t>({'N', 'O', 'T', 'E'}));
  struct stat st {};
  ASSERT_EQ(::stat(copy.c_str(), &st), 0);
  // Masking with 0777 leaves out the file type bits. What remains must be read permission for the
  // owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0400u);
  // Searches for the first slash after "run/", which cuts the path down to the folder directly
  // below it, whose mode is checked next.
  const std::string folder = copy.substr(0, copy.find('/', (tmp / "run/").size()));
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  ::unsetenv("XDG_RUNTIME_DIR");

  ListedAttachment plain = attachment;  // stored without an extension
  plain.entry.storedPath = office + "/001/att0009";
  OpenAttachmentOf(nullptr, plain, starter);
  // Still the two starts from before: without an extension there is no association to look up, so
  // the user is told and nothing runs.
  EXPECT_EQ(starter.started.size(), 2u);
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"関連付けされていません"});
}

// Tests the group list and its editor both on their own and from the mail dialog. Groups belong to
// user 1 and are checked on disk through `Members`.
class GroupDialogsTest : public MailDialogTest {
 protected:
  // Adds a group through dialog 975's 追加; `members` picked in dialog 976.
  void AddGroup(QDialog* groups, const QString& name, const QStringList& members) {
    // Queued before the add button is clicked, since that click returns only after the editor has
    // closed.
    WhenDialog([=](QDialog* e) {
      C<QLineEdit>(e, kGroupEditName)->setText(name);
      Select(e, kGroupEditNames, members);
      Click(e, kGroupEditOk);
    });
    Click(groups, kGroupAdd);
  }
  // A failed read is no test failure here, unlike in `Records`; the comparison with the expected
  // members decides.
  std::vector<GroupMember> Members(int group) {
    std::vector<GroupMember> members;
    (void)ReadGroupMembers(context->net, 1, group, members);  // none when unreadable
    return members;
  }
};

TEST_F(GroupDialogsTest, CreatesAGroupRefusingMissingMembersAndName) {
  const int chosen =
      RunDialog([] { return RunGroupDialog(nullptr, ""); },
                [&](QDialog* g) {
                  EXPECT_EQ(g->windowTitle(), "Yoriai　同報リスト");
                  ExpectControlsNamed(g);
                  EXPECT_TRUE(CaptionFits(g));
                  // With no group selected there is nothing to choose, update or delete. The same
                  // three buttons are checked again once a row is current.
                  for (int id : {kGroupChoose, kGroupUpdate, kGroupDelete})
                    EXPECT_FALSE(C<QPushButton>(g, id)->isEnabled());
                  WhenDialog([&](QDialog* e) {
                    EXPECT_EQ(e->windowTitle(), "Yoriai　同報リスト");
                    ExpectControlsNamed(e);
                    EXPECT_TRUE(CaptionFits(e));
                    // The member check comes before the name check: with both missing, only 誰宛ですか
                    // appears, and the name is complained of on the next try.
                    Click(e, kGroupEditOk);  // no member
                    Select(e, kGroupEditNames, {"佐藤", "鈴木"});
                    Click(e, kGroupEditOk);  // no name
                    EXPECT_TRUE(e->isVisible());
                    C<QLineEdit>(e, kGroupEditName)->setText("営業");
                    Click(e, kGroupEditOk);
                  });
                  Click(g, kGroupAdd);
                  AddGroup(g, "総務", {"山田"});
                  EXPECT_EQ(Lines(g, kGroupList), QStringList({"総務", "営業"}));  // newest on top
                  // Row 1 is 営業, the older of the two, so the result must not simply be the newest
                  // group.
                  C<QListWidget>(g, kGroupList)->setCurrentRow(1);
                  for (int id : {kGroupChoose, kGroupUpdate, kGroupDelete})
                    EXPECT_TRUE(C<QPushButton>(g, id)->isEnabled());
                  Click(g, kGroupChoose);
                });
  EXPECT_EQ(BoxTexts(), std::vector<QString>({"誰宛ですか", "名前がありません"}));
  // The result is the group's number; 0 means the dialog was ended without choosing, as the next
  // test shows.
  ASSERT_GT(chosen, 0);
  EXPECT_EQ(Members(chosen), std::vector<GroupMember>({{Sjis("佐藤"), "002", 2}, {Sjis("鈴木"), "003", 3}}));
}

TEST_F(GroupDialogsTest, UpdatesKeepingTheNameAndDeletesWithoutAsking) {
  int group = 0;
  // The new group's number comes back through the last argument and is used below to read the
  // group from disk.
  ASSERT_TRUE(CreateGroup(context->net, {1, Sjis("山田")}, Sjis("営業"),
                          {{Sjis("佐藤"), "002", 2}, {Sjis("鈴木"), "003", 3}}, group)
                  .ok());
  const int ended =
      RunDialog([] { return RunGroupDialog(nullptr, ""); },
                [&](QDialog* g) {
                  C<QListWidget>(g, kGroupList)->setCurrentRow(0);
                  WhenDialog([](QDialog* e) {
                    auto* name = C<QLineEdit>(e, kGroupEditName);
                    EXPECT_TRUE(name->isReadOnly());
                    EXPECT_EQ(name->text(), "営業");
                    // The editor opens with the present members already selected, so an unchanged
                    // Ok would keep them.
                    EXPECT_EQ(Lines(e, kGroupEditNames, true), QStringList({"佐藤", "鈴木"}));
                    Select(e, kGroupEditNames, {"鈴木"});
                    Click(e, kGroupEditOk);
                  });
                  Click(g, kGroupUpdate);
                  // Read while the group dialog is still open: the editor's Ok has already written
                  // the change.
                  EXPECT_EQ(Members(group), std::vector<GroupMember>({{Sjis("鈴木"), "003", 3}}));
                  EXPECT_EQ(Lines(g, kGroupList), QStringList{"営業"});

                  Click(g, kGroupDelete);
                  EXPECT_TRUE(Lines(g, kGroupList).isEmpty());
                  // The deleted group was the last one, so no row is left for the button to act
                  // on.
                  EXPECT_FALSE(C<QPushButton>(g, kGroupDelete)->isEnabled());
                  Click(g, kGroupEnd);
                });
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(boxes.empty());
  std::vector<GroupMember> gone;
  // The members can no longer be read at all, which is stricter than the group having gone from
  // the list.
  EXPECT_FALSE(ReadGroupMembers(context->net, 1, group, gone).ok());
}

TEST_F(GroupDialogsTest, BroadcastReplacesTheSelectionByTheGroupsMembers) {
  // 005 has left the registry since the group was made.
  int group = 0;
  ASSERT_TRUE(CreateGroup(context->net, {1, Sjis("山田")}, Sjis("営業"),
                          {{Sjis("鈴木"), "003", 3}, {Sjis("退職"), "005", 5}}, group)
                  .ok());
  // Presets 佐藤, who is not in the group, so that replacing the selection can be told from adding
  // to it.
  recipient = "002";
  Compose([&](QDialog* d) {
    EXPECT_EQ(Selected(d), QStringList{"佐藤"});
    WhenDialog([](QDialog* g) { Click(g, kGroupEnd); });
    Click(d, kMailGroup);  // ended without choosing: nothing changes
    EXPECT_EQ(Selected(d), QStringList{"佐藤"});
    WhenDialog([](QDialog* g) {
      C<QListWidget>(g, kGroupList)->setCurrentRow(0);
      Click(g, kGroupChoose);
    });
    Click(d, kMailGroup);
    // 佐藤 is deselected although nobody clicked him. 退職 has no line in the recipient list and is
    // left out without a message.
    EXPECT_EQ(Selected(d), QStringList{"鈴木"});
    Click(d, kMailSelectAll);
    EXPECT_EQ(Selected(d), QStringList({"山田", "佐藤", "鈴木"}));
    Click(d, kMailClose);
  });
  // The message dialog's chooser gets the members' numbers.
  WhenDialog([](QDialog* g) {
    C<QListWidget>(g, kGroupList)->setCurrentRow(0);
    Click(g, kGroupChoose);
  });
  // Number 5 is included here: the chooser returns the members as stored, while the mail dialog
  // can select only those it lists.
  EXPECT_EQ(ChooseGroupMembers(nullptr, ""), std::optional<std::vector<int>>({3, 5}));
  (void)group;
}

}  // namespace
}  // namespace yoriai::test
