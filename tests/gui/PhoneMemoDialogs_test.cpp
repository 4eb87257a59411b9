// Phone memos on screen: the memo pad (dialog 900) with its time, refusals
// and questions; the views of a received and a sent memo (dialog 901) with
// the 電話 button; a person's memos from the board (dialog 981); the main
// window's command and the board's buttons.
#include "phone/ui/PhoneMemoDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>

#include "Bytes.h"
#include "FaultEnv.h"
#include "GuiTest.h"
#include "TimeZone.h"
#include "UserRecordBytes.h"
#include "app/ui/MainWindow.h"
#include "board/ui/BoardWindow.h"
#include "launcher/LauncherFunctions.h"
#include "mail/MailSettings.h"
#include "phone/PhoneMemo.h"
#include "store/ListFile.h"

namespace yoriai::test {
namespace {

using namespace yoriai::ui;

// Drives the phone memo dialogs and compares what they show and store with the record lists in the
// users' directories. PhoneMemoTest replaces the context by one over env, which supplies both the
// clock and the file faults, so times are exact and a delivery can be made to fail. Deliver writes
// memos straight to the lists for the dialogs to show, and Records reads the lists back. Dialogs
// are modal, so the code that operates one is handed over before the call that opens it.
void Click(QWidget* w, int id) { Control<QPushButton>(w, id)->click(); }

class PhoneMemoTest : public GuiTest {
 protected:
  // Local time is set to UTC before the constructor body runs, so the fixed clock value gives the
  // same hour on each machine.
  TimeZone zone{"UTC"};
  FaultEnv env;

  PhoneMemoTest() {
    // The context is replaced before the colleagues are seated, so that the user's data lands in
    // the context the dialogs will read.
    context = std::make_unique<AppContext>(env);  // the clock the dialogs read
    context->net.SetRoot(office);
    context->state.netDir = office;
    SetApp(context.get());
    SeatAmongThreeColleagues();
    env.now = 1767265080;  // 2026-01-01 10:58:00 UTC
  }
  // Control returns null when the widget is of another type, so the types are tried in turn. The
  // last one is used without a test, so the id has to belong to one of the three.
  static QString Text(QWidget* w, int id) {
    if (auto* label = Control<QLabel>(w, id)) return label->text();
    if (auto* edit = Control<QLineEdit>(w, id)) return edit->text();
    return Control<QPlainTextEdit>(w, id)->toPlainText();
  }
  // The checked call-back button: 1126 to 1128, 0 when none is.
  static int Checked(QWidget* w) {
    for (int id : {kTelCallBack, kTelWillCall, kTelMessageLeft}) {
      if (Control<QRadioButton>(w, id)->isChecked()) return id;
    }
    return 0;
  }
  // Takes a path below the office directory. The newest record comes first, so index 0 is the
  // latest delivery.
  std::vector<ListRecord> Records(const std::string& rel) {
    std::vector<ListRecord> newestFirst;
    EXPECT_TRUE(ReadListRecords(context->net, office + "/" + rel, newestFirst));
    return newestFirst;
  }
  // User 001 is the sender each time, so a memo also adds a record to that user's sent list. The
  // memo carries the time of env.now.
  void Deliver(const char* to, const char* toName, const char* caller, int choice, const char* number,
               const char* message) {
    OutgoingPhoneMemo memo{{{Sjis(toName), to}}, Sjis(caller), choice, Sjis(number), Sjis(message)};
    ASSERT_TRUE(DeliverPhoneMemo(context->net, {1, Sjis("山田")}, memo, LocalDateTime(env.now)).delivered);
  }
};

TEST_F(PhoneMemoTest, TheMemoPadRefusesWhatIsMissingAndStoresTheTimeItOpened) {
  context->state.settings.Set(setting::kMailSend, 1);
  // The question about sending comes before the check for missing entries, so each refused click
  // uses up two answers. The first four cover the two refusals, and the fifth cancels the complete
  // memo. The last click finds the list empty, and its question counts as accepted.
  answers = {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Cancel};
  const int result = RunDialog([] { return RunPhoneMemoDialog(nullptr, "002"); },
                               [&](QDialog* d) {
                                 EXPECT_EQ(d->windowTitle(), "Yoriai　電話メモ");
                                 ExpectControlsNamed(d);
                                 EXPECT_TRUE(CaptionFits(d));
                                 // Month and day are padded with a blank to two places, hence the
                                 // blank at the start.
                                 EXPECT_EQ(Text(d, kTelTime), " 1月 1日 10時58分");
                                 EXPECT_EQ(Text(d, kTelTaker), "山田");
                                 EXPECT_EQ(Checked(d), 0);
                                 auto* names = Control<QListWidget>(d, kTelRecipientList);
                                 ASSERT_EQ(names->selectedItems().size(), 1);
                                 EXPECT_EQ(names->selectedItems()[0]->text(), "佐藤");
                                 EXPECT_EQ(Control<QListWidget>(d, kTelNumberList)->item(2)->text(), "003");

                                 // The recipient is preset, so only the caller is missing here.
                                 // The next attempt has a caller and no recipient.
                                 Click(d, kTelSend);  // no caller
                                 names->clearSelection();
                                 Control<QLineEdit>(d, kTelCaller)->setText("ABC商事 田中");
                                 Click(d, kTelSend);  // nobody
                                 names->item(2)->setSelected(true);
                                 names->item(1)->setSelected(true);
                                 Control<QRadioButton>(d, kTelWillCall)->click();
                                 Control<QLineEdit>(d, kTelNumber)->setText("03-1111-2222");
                                 Control<QPlainTextEdit>(d, kTelMessage)->setPlainText("至急\nお願いします");
                                 ExpectTabLeaves(Control<QPlainTextEdit>(d, kTelMessage));
                                 // Moves the clock between opening and sending, so that the two
                                 // times can be told apart in the stored record.
                                 env.now += 5 * 60;   // sent at 11:03
                                 Click(d, kTelSend);  // "送信しますか？" cancelled
                                 EXPECT_TRUE(d->isVisible());
                                 Click(d, kTelSend);
                               });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(BoxTexts(), (std::vector<QString>{"送信しますか？", "誰からの電話ですか", "送信しますか？",
                                              "誰宛ですか", "送信しますか？", "送信しますか？"}));
  for (const char* box : {"002", "003"}) {
    auto received = Records(std::string(box) + "/rcvlst.yra");
    ASSERT_EQ(received.size(), 1u) << box;
    // Hour and minute are joined into one number: 10 * 100 + 58 = 1058. The time of sending would
    // give 1103.
    EXPECT_EQ(received[0].date.hour * 100 + received[0].date.min, 1058);
    EXPECT_EQ(CallBackChoice(received[0]), kCallBackWillCall);
    EXPECT_EQ(PhoneNumber(received[0]), "03-1111-2222");
    // The caller's name is stored as the title of the record.
    EXPECT_EQ(received[0].PlainTitle(), Sjis("ABC商事 田中"));
  }
  EXPECT_TRUE(PathExists(office + "/003/rcv0001.txt"));
}

// A memo nobody got keeps the dialog open with what was typed.
TEST_F(PhoneMemoTest, StaysOpenWithTheMemoWhenNobodyGotIt) {
  // Opening any file in the directory of 002 fails, and 0 lets all other paths through. The only
  // recipient is therefore out of reach while the sender's own files still work.
  env.openFault = [](const std::string& p) { return p.find("/002/") != std::string::npos ? EIO : 0; };
  const int result = RunDialog([] { return RunPhoneMemoDialog(nullptr, "002"); },
                               [&](QDialog* d) {
                                 Control<QLineEdit>(d, kTelCaller)->setText("ABC商事 田中");
                                 Control<QPlainTextEdit>(d, kTelMessage)->setPlainText("至急");
                                 Click(d, kTelSend);
                                 EXPECT_TRUE(d->isVisible());
                                 EXPECT_EQ(Text(d, kTelCaller), "ABC商事 田中");
                                 EXPECT_EQ(Text(d, kTelMessage), "至急");
                                 Click(d, kTelCancel);
                               });
  EXPECT_EQ(result, 0);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(BoxTexts().back(), "次の方には電話メモを届けられませんでした：\n佐藤");
  env.openFault = nullptr;
  // The sender's list gets no record of a memo that reached nobody.
  EXPECT_FALSE(PathExists(office + "/001/sndlst.yra"));
}

TEST_F(PhoneMemoTest, EscAsksAndCancelClosesWithoutSending) {
  // The first answer keeps the dialog open and the second lets it close.
  answers = {QMessageBox::Cancel, QMessageBox::Ok};
  EXPECT_EQ(RunDialog([] { return RunPhoneMemoDialog(nullptr, ""); },
                      [&](QDialog* d) {
                        d->reject();
                        EXPECT_TRUE(d->isVisible());
                        d->reject();
                      }),
            0);
  EXPECT_EQ(BoxTexts(), (std::vector<QString>{"キャンセルしますか？", "キャンセルしますか？"}));
  EXPECT_EQ(
      RunDialog([] { return RunPhoneMemoDialog(nullptr, ""); }, [&](QDialog* d) { Click(d, kTelCancel); }),
      0);
  EXPECT_FALSE(PathExists(office + "/001/sndlst.yra"));
}

TEST_F(PhoneMemoTest, TheViewsShowTheMemoAndOnlyTheReceivedOneDials) {
  // The memo goes to the sender himself, so 001 has both a received and a sent list for the two
  // views.
  Deliver("001", "山田", "佐々木", kCallBackPlease, "内線12", "見積の件");
  Deliver("001", "山田", "高橋", kCallBackNone, "", "");
  const std::vector<ListRecord> received = Records("001/rcvlst.yra");
  WhenDialog([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Yoriai　電話メモ");
    ExpectControlsNamed(d);
    EXPECT_EQ(Text(d, kTelTime), " 1月 1日 10時58分");
    EXPECT_EQ(Text(d, kTelCaller), "佐々木");
    EXPECT_EQ(Checked(d), kTelCallBack);
    EXPECT_EQ(Text(d, kTelNumber), "内線12");
    EXPECT_EQ(Text(d, kTelMessage), "見積の件");
    EXPECT_EQ(Text(d, kTelTaker), "山田");
    EXPECT_TRUE(Control<QLineEdit>(d, kTelCaller)->isReadOnly());
    // The button is enabled although the number holds characters that cannot be dialled. The
    // dialler refuses it with a box and the memo stays open, so it still has to be closed.
    Click(d, kTelDial);  // the dialler examines the number it is given
    Click(d, kTelClose);
  });
  // Index 1 is the older memo, the one from 佐々木. The last argument is false for a received memo
  // and true for a sent one.
  EXPECT_EQ(ShowPhoneMemoDialog(nullptr, received[1], false), 0);
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"電話番号として認識できない文字があります"});

  WhenDialog([&](QDialog* d) {
    EXPECT_EQ(Checked(d), 0);
    EXPECT_EQ(Text(d, kTelMessage), "");
    EXPECT_EQ(Text(d, kTelCaller), "高橋");
    EXPECT_FALSE(Control<QPushButton>(d, kTelDial)->isEnabled());
    Click(d, kTelClose);
  });
  ShowPhoneMemoDialog(nullptr, Records("001/sndlst.yra")[0], true);
}

TEST_F(PhoneMemoTest, APersonsListShowsOnlyPhoneMemosAndMarksNothing) {
  Deliver("002", "佐藤", "佐々木", kCallBackMessage, "1", "一通目");
  // An ordinary mail between the two memos makes row and record numbers differ. Newest first, the
  // memos are records 0 and 2, so row 1 has to show record 2.
  OutgoingMail mail{{{Sjis("佐藤"), "002"}}, Sjis("会議"), "", {}, 2};
  ASSERT_TRUE(DeliverMail(context->net, {1, Sjis("山田")}, mail).delivered);
  Deliver("002", "佐藤", "高橋", kCallBackPlease, "2", "二通目");
  // The bytes are kept to show at the end that looking at another person's memos changes nothing
  // in that person's list.
  const std::vector<uint8_t> before = ReadFileBytes(office + "/002/rcvlst.yra");
  WhenDialog([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Yoriai　電話メモ");
    ExpectControlsNamed(d);
    auto* list = Control<QListWidget>(d, kTelMemoList);
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(0)->text().endsWith("\t山田様\t高橋様から電話です"))
        << list->item(0)->text().toStdString();
    EXPECT_EQ(Text(d, kTelCaller), "");
    list->setCurrentRow(1);
    EXPECT_EQ(Text(d, kTelCaller), "佐々木");
    EXPECT_EQ(Checked(d), kTelMessageLeft);
    EXPECT_EQ(Text(d, kTelMessage), "一通目");
    list->setCurrentRow(0);
    EXPECT_EQ(Text(d, kTelCaller), "高橋");
    EXPECT_EQ(Checked(d), kTelCallBack);
    EXPECT_EQ(Text(d, kTelMessage), "二通目");
    Click(d, kTelClose);
  });
  EXPECT_EQ(RunPhoneMemoListDialog(nullptr, "002"), 0);
  EXPECT_EQ(ReadFileBytes(office + "/002/rcvlst.yra"), before);
}

// The list's lines are another user's text: a caller's name with a TAB and
// a number after it, and a list the owner changed while the dialog was
// open, never lead the view to another record, least of all to a
// confidential mail.
TEST_F(PhoneMemoTest, APersonsListFindsEachMemoByWhatItWasMadeFrom) {
  OutgoingMail secret{
      {{Sjis("佐藤"), "002"}}, Sjis("昇給のお知らせ"), Sjis("極秘の本文"), {}, kMailFlagsConfidential};
  ASSERT_TRUE(DeliverMail(context->net, {1, Sjis("山田")}, secret).delivered);
  Deliver("002", "佐藤", "佐々木", kCallBackMessage, "1", "一通目");
  Deliver("002", "佐藤", "悪意\t0", kCallBackPlease, "2", "二通目");
  const std::string list = office + "/002/rcvlst.yra";
  const std::vector<uint8_t> before = ReadFileBytes(list);
  WhenDialog([&](QDialog* d) {
    auto* memos = Control<QListWidget>(d, kTelMemoList);
    ASSERT_EQ(memos->count(), 2);
    // The TAB in the caller's name is shown as 〓, so the name cannot add a field to the line.
    EXPECT_TRUE(memos->item(0)->text().endsWith("\t山田様\t悪意〓0様から電話です"))
        << memos->item(0)->text().toStdString();
    memos->setCurrentRow(0);
    EXPECT_EQ(Text(d, kTelMessage), "二通目");
    EXPECT_EQ(Text(d, kTelCaller), "悪意〓0");
    // The owner deletes the older memo: the newer one moves down a record.
    std::vector<uint8_t> rewritten(before.begin(), before.begin() + 256);
    rewritten.insert(rewritten.end(), before.begin() + 512, before.end());
    WriteFileBytes(list, rewritten);
    // The memo of this row no longer exists. The fields are emptied, and no neighbouring record is
    // shown in its place.
    memos->setCurrentRow(1);
    EXPECT_EQ(Text(d, kTelCaller), "");
    EXPECT_EQ(Text(d, kTelMessage), "");
    // The newer memo has moved from the third record to the second and is still found from its
    // row.
    memos->setCurrentRow(0);
    EXPECT_EQ(Text(d, kTelCaller), "悪意〓0");
    EXPECT_EQ(Text(d, kTelMessage), "二通目");
    Click(d, kTelClose);
  });
  EXPECT_EQ(RunPhoneMemoListDialog(nullptr, "002"), 0);
}

class PhoneMemoProgramTest : public GuiTest {
 protected:
  PhoneMemoProgramTest() {
    StartOnDemoOffice(2, true);
    WriteFileBytes(office + "/002/regist.yra", ReadFileBytes(office + "/regist.yra"));  // the board's people
  }
};

TEST_F(PhoneMemoProgramTest, TheCommandAndTheBoardButtonsOpenTheDialogs) {
  MainWindow w;
  ASSERT_TRUE(w.Start());
  w.show();
  QString caption;
  WhenDialog([&](QDialog* d) { caption = d->windowTitle(); });
  w.RunCommand(kCmdPhoneMemo, false);
  EXPECT_EQ(caption, "Yoriai　電話メモ");

  QPointer<QWidget> board = OpenBoardWindow();
  ASSERT_TRUE(board);
  // Both buttons below act on the person selected here, user 001.
  Control<QListWidget>(board, 1054)->setCurrentRow(1);
  QStringList chosen;
  WhenDialog([&](QDialog* d) {
    for (auto* item : Control<QListWidget>(d, kTelRecipientList)->selectedItems()) chosen << item->text();
  });
  Click(board, kBoardPhoneMemoButton);
  EXPECT_EQ(chosen.size(), 1);
  EXPECT_EQ(context->presetRecipient, "001");
  // Starts at -1, which is not a possible count, so a dialog that never opened cannot pass for an
  // empty list.
  int lines = -1;
  WhenDialog([&](QDialog* d) { lines = Control<QListWidget>(d, kTelMemoList)->count(); });
  Click(board, kBoardPhoneMemosButton);
  EXPECT_EQ(lines, 1);  // the demo office's memo for 001
  board->close();
  w.EndSession();
}

}  // namespace
}  // namespace yoriai::test
