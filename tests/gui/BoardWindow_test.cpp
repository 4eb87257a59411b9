// The board window: both display modes, 切換 and 更新, the person buttons,
// the status entry on a double click and the quick present action.
#include "board/ui/BoardWindow.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include "Bytes.h"
#include "GuiTest.h"
#include "UserRecordBytes.h"
#include "board/BoardSettings.h"
#include "board/StatusFiles.h"
#include "mail/ui/MailDialog.h"
#include "message/ui/MessageDialog.h"
#include "phone/ui/PhoneMemoDialogs.h"
#include "store/Profile.h"

namespace yoriai::test {
namespace {

// Sets up both kinds of row: 山田, the current user, has a directory but no status file, while 佐藤
// has one. The header is row 0, so 山田 is row 1 and 佐藤 row 2 throughout the tests.
class BoardWindowTest : public GuiTest {
 protected:
  BoardWindowTest() {
    MakeDirs(office + "/001");
    MakeDirs(office + "/002");
    Bytes people = UserRecordBytes(Sjis("山田"), "001", 1);
    people.Append(UserRecordBytes(Sjis("佐藤"), "002", 2));
    WriteFileBytes(office + "/regist.yra", people.data());
    WriteFileBytes(office + "/001/regist.yra", people.data());
    context->state.userNumber = 1;
    context->state.userNumberText = "001";
    context->state.userName = Sjis("山田");
    Bytes status(256);
    // Offsets 75 and 76 hold the return time, 15 and 30 for 15時30分; 112 and 115 hold the hours of
    // arrival and leaving, 9 and 18. The minutes of those two are not set and show as 0分.
    status.Text(0, Sjis("佐藤")).Text(21, Sjis("外出")).U8(75, 15).U8(76, 30).U8(112, 9).U8(115, 18);
    WriteFileBytes(office + "/002/bord.yra", status.data());
  }
  // A test may have closed the window already; `board` is a QPointer and is null once the window
  // is deleted.
  ~BoardWindowTest() override {
    if (board) board->close();
  }
  void Open() {
    board = ui::OpenBoardWindow();
    ASSERT_TRUE(board);
    list = ui::Control<QListWidget>(board, 1054);
  }
  QPushButton* Button(int id) const { return ui::Control<QPushButton>(board, id); }
  QStringList Rows() const {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  // Item views receive mouse events on their viewport, so the event goes there, with the centre of
  // the row in viewport coordinates. `sendEvent` returns after the event has been handled, so
  // results can be checked at once.
  void Mouse(QEvent::Type type, Qt::MouseButton button, int row) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
  }
  // A double click as the list sees it: press, release, double click, release.
  void DoubleClick(int row) {
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                      QEvent::MouseButtonRelease}) {
      Mouse(type, Qt::LeftButton, row);
    }
  }
  void Select(int row) { list->setCurrentRow(row); }

  QPointer<QWidget> board;
  QListWidget* list = nullptr;
};

TEST_F(BoardWindowTest, ModesSwitchAndTheChoiceIsKept) {
  // Set before opening, so the window starts in mode 2; the button then switches to 1 and back.
  context->state.settings.Set(setting::kBordType, 2);
  Open();
  EXPECT_EQ(board->windowTitle(), "行先掲示板 - Yoriai");
  ExpectControlsNamed(board);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(Rows()[0], "名前\t行先\t戻り時間\t出社予定\t退社予定\t記入日時\t記入者");
  EXPECT_TRUE(Rows()[1].startsWith("山田\t行き先データがありません"));
  EXPECT_TRUE(Rows()[2].startsWith("佐藤\t外出\t15時30分\t 9時 0分\t18時 0分"));
  // List 1151 keeps the user numbers in step with the rows, so index 2 is 佐藤's in both lists.
  EXPECT_EQ(ui::Control<QListWidget>(board, 1151)->item(2)->text(), "002");
  const int twoLines = list->visualItemRect(list->item(1)).height();

  Button(1147)->click();
  EXPECT_EQ(context->state.settings.Int(setting::kBordType), 1);
  // Mode 2 gives each person two lines, so its rows are exactly twice as high as those of mode 1.
  EXPECT_EQ(list->visualItemRect(list->item(1)).height() * 2, twoLines);
  Button(1147)->click();
  EXPECT_EQ(context->state.settings.Int(setting::kBordType), 2);

  WriteFileBytes(office + "/001/bord.yra", Bytes(256).Text(0, Sjis("山田")).Text(21, Sjis("会議")).data());
  EXPECT_TRUE(Rows()[1].startsWith("山田\t行き先データがありません"));  // no refresh by itself
  Button(1249)->click();
  EXPECT_TRUE(Rows()[1].startsWith("山田\t会議"));

  board->close();
  // The default passed is an empty string, so a text that is not empty proves that closing the
  // window wrote the key.
  EXPECT_NE(Profile(context->net, office + "/001/yra.ini").GetString("Bord", "Right", "", 16), "");
}

TEST_F(BoardWindowTest, PersonButtonsFollowTheSelectionAndAddressTheirDialogsToThePerson) {
  const int persons[] = {ui::kBoardMailButton, ui::kBoardPhoneMemoButton, ui::kBoardMessageButton,
                         ui::kBoardPhoneMemosButton, ui::kBoardScheduleButton};
  // Gives the states in the order of `persons`, so one comparison covers all five buttons.
  auto enabled = [&] {
    std::vector<bool> out;
    for (int id : persons) out.push_back(Button(id)->isEnabled());
    return out;
  };
  const std::vector<bool> none(5, false), all(5, true);
  Open();
  EXPECT_EQ(enabled(), none);
  Select(2);
  EXPECT_EQ(enabled(), all);
  Select(0);  // the header is nobody
  EXPECT_EQ(enabled(), none);
  // A mouse press makes the row current before it selects it.
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, 2);
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 2);
  EXPECT_EQ(enabled(), all);
  Button(1249)->click();
  EXPECT_EQ(enabled(), none);  // a refresh waits for a new selection

  // Each dialog selects the person, who also becomes the preset recipient.
  const std::pair<int, int> dialogs[] = {{ui::kBoardMailButton, ui::kMailRecipients},
                                         {ui::kBoardPhoneMemoButton, ui::kTelRecipientList},
                                         {ui::kBoardMessageButton, ui::kMsgRecipientList}};
  for (auto [button, recipients] : dialogs) {
    // Cleared in each round, so that 002 cannot be left over from the dialog before.
    context->presetRecipient.clear();
    Select(2);
    QStringList chosen;
    // The init capture copies `recipients`, because a structured binding cannot be captured
    // directly in C++17.
    WhenDialog([&, recipients = recipients](QDialog* d) {
      for (auto* item : ui::Control<QListWidget>(d, recipients)->selectedItems()) chosen << item->text();
    });
    Button(button)->click();
    EXPECT_EQ(chosen, QStringList{"佐藤"}) << button;
    EXPECT_EQ(context->presetRecipient, "002") << button;
  }
}

TEST_F(BoardWindowTest, DoubleClickEntersThatPersonsStatus) {
  Open();
  DoubleClick(0);  // the header: nothing
  // Expectations inside a handler that never runs cannot fail, so the flag proves that the dialog
  // did open.
  bool opened = false;
  WhenDialog([&](QDialog* d) {
    opened = true;
    // Ids count within their own window: 1054 is the list on the board but the name here. Reading
    // the `text` property works whatever class the widget has.
    EXPECT_EQ(ui::Control<QWidget>(d, 1054)->property("text").toString(), "佐藤");
    ui::Control<QComboBox>(d, 1021)->setEditText("出張");
    ui::Control<QPushButton>(d, 1)->click();
  });
  DoubleClick(2);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(Rows()[2].startsWith("佐藤\t出張"));
  // The last column names who made the entry: 山田, although the status is 佐藤's.
  EXPECT_TRUE(Rows()[2].endsWith("\t山田"));

  // Enter on the current row, as a double click.
  opened = false;
  WhenDialog([&](QDialog* d) {
    opened = true;
    EXPECT_EQ(ui::Control<QWidget>(d, 1054)->property("text").toString(), "佐藤");
    // Closes the dialog with the result 0, that of a rejected one.
    d->done(0);
  });
  Select(2);
  // This is the Enter key of the keypad. Keys go to the list itself, unlike mouse events, which go
  // to its viewport.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
  QApplication::sendEvent(list, &enter);
  EXPECT_TRUE(opened);
}

TEST_F(BoardWindowTest, RightButtonMarksTheSelectedPersonPresent) {
  Open();
  Select(0);
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, 2);  // header selected: nothing
  EXPECT_TRUE(boxes.empty());
  Select(2);
  // One Cancel for the first click. The second click finds no answer queued, which counts as
  // consent, and the status changes.
  answers = {QMessageBox::Cancel};
  Mouse(QEvent::MouseButtonPress, Qt::RightButton,
        1);  // the selected row counts, not the one under the pointer
  ASSERT_EQ(BoxTexts(), std::vector<QString>{"佐藤さんを在席にしますか？"});
  EXPECT_TRUE(Rows()[2].startsWith("佐藤\t外出"));
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, 1);
  // Being present resets the return time from 15時30分 to 0時 0分, while the hours of arrival and
  // leaving are kept.
  EXPECT_TRUE(Rows()[2].startsWith("佐藤\t在席\t 0時 0分\t 9時 0分\t18時 0分"));
  EXPECT_TRUE(Rows()[1].startsWith("山田\t行き先データがありません"));
}

}  // namespace
}  // namespace yoriai::test
