// The status entry (dialog 310) and the personal destination list (dialog
// 320), driven by control id.
#include "board/ui/StatusEntryDialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "Bytes.h"
#include "GuiTest.h"
#include "UserRecordBytes.h"
#include "board/StatusFiles.h"
#include "board/ui/DestinationListDialog.h"

namespace yoriai::test {
namespace {

// Sets up an office with two registered users. 山田 (001) is the current user and has no status file
// yet; 佐藤 (002) has one. Tests open the dialog on either, act on controls by id from the drive
// function, then read back the saved 256-byte record.
class StatusEntryTest : public GuiTest {
 protected:
  StatusEntryTest() {
    MakeDirs(office + "/001");
    MakeDirs(office + "/002");
    Bytes registry;
    registry.Append(UserRecordBytes(Sjis("山田"), "001", 1, "yamada"))
        .Append(UserRecordBytes(Sjis("佐藤"), "002", 2));
    WriteFileBytes(office + "/regist.yra", registry.data());
    context->state.userNumber = 1;
    context->state.userNumberText = "001";
    context->state.userName = Sjis("山田");
    // 佐藤: back at 18:07, arriving at 7:00, leaving at 20:00.
    Bytes status(256);
    // The return time is at 75 (hour) and 76 (minute); 112 and 115 hold the arrival and departure
    // hours, whose minutes stay 0.
    status.Text(0, Sjis("佐藤")).Text(21, Sjis("外出")).U8(75, 18).U8(76, 7).U8(112, 7).U8(115, 20);
    WriteFileBytes(office + "/002/bord.yra", status.data());
  }
  // Takes the date from the environment's clock in local time. It must be the current day, since
  // another day goes to a dated file instead of bord.yra.
  static QDate Today() { return QDateTime::fromSecsSinceEpoch(DefaultEnv().Now()).date(); }
  static bool Checked(QWidget* d, int id) { return ui::Control<QRadioButton>(d, id)->isChecked(); }
  // Reads a label if the id belongs to one, otherwise a line edit, so tests can check shown and
  // typed values alike.
  static QString Text(QWidget* d, int id) {
    if (auto* label = ui::Control<QLabel>(d, id)) return label->text();
    return ui::Control<QLineEdit>(d, id)->text();
  }
  static void Click(QWidget* d, int id) { ui::Control<QAbstractButton>(d, id)->click(); }
  // setText emits textChanged but not textEdited, so only reactions tied to the former are
  // exercised here.
  static void Type(QWidget* d, int id, const QString& text) { ui::Control<QLineEdit>(d, id)->setText(text); }
  // Sent straight to the dialog, so it does not depend on which control has the focus.
  static void Escape(QWidget* d) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &press);
  }
  // The drive function runs while the dialog is open; the result is the dialog's own, 1 after a
  // save with OK and 0 after cancelling.
  int Run(const ui::StatusTarget& target, QDate day, std::function<void(QDialog*)> drive) {
    return RunDialog([&] { return ui::RunStatusEntryDialog(nullptr, target, day); }, std::move(drive));
  }
  BoardRecord Saved(const std::string& relPath) {
    auto bytes = ReadFileBytes(office + "/" + relPath);
    EXPECT_EQ(bytes.size(), 256u);
    // Brings a missing or short file to 256 bytes, so the fixed-size span below never reads past
    // the end; the size check above has already recorded the failure.
    bytes.resize(256);
    return DecodeBoardRecord(std::span<const uint8_t, 256>(bytes.data(), 256));
  }
  const ui::StatusTarget sato{Sjis("佐藤"), "002"};
  const ui::StatusTarget yamada{Sjis("山田"), "001"};
};

TEST_F(StatusEntryTest, OpensWithEachRowsTimeOnTheButtons) {
  const std::vector<uint8_t> before = ReadFileBytes(office + "/002/bord.yra");
  const int result = Run(sato, Today(), [&](QDialog* d) {
    EXPECT_EQ(Text(d, 1054), "佐藤");
    EXPECT_EQ(ui::Control<QComboBox>(d, 1021)->currentText(), "外出");
    // Rows 1157, 1158 and 1159 choose the return, arrival and departure time; one set of hour and
    // minute buttons serves all three. Hour buttons count up from 1024 for 8時, so 18 is 1024 + 10
    // = 1034. Minute buttons go in fives from 1038, so 7 has none and falls to その他 (1051) with its
    // edit 1050.
    EXPECT_TRUE(Checked(d, 1157));
    EXPECT_TRUE(Checked(d, 1034));  // 18時
    EXPECT_EQ(ui::Control<QRadioButton>(d, 1034)->text(), "18時");
    EXPECT_TRUE(Checked(d, 1051));
    EXPECT_EQ(Text(d, 1050), "7");
    Click(d, 1158);  // arrival 7:00
    // Neither 7 nor 20 has an hour button, so both show as その他 (1036) with the number in edit
    // 1037.
    EXPECT_TRUE(Checked(d, 1036));
    EXPECT_EQ(Text(d, 1037), "7");
    EXPECT_TRUE(Checked(d, 1038));
    EXPECT_EQ(ui::Control<QRadioButton>(d, 1038)->text(), "０分");
    // The 7 left from the return row must go once the minute has its own button.
    EXPECT_EQ(Text(d, 1050), "");
    Click(d, 1159);  // departure 20:00
    EXPECT_TRUE(Checked(d, 1036));
    EXPECT_EQ(Text(d, 1037), "20");
    Click(d, 1116);  // ｷｬﾝｾﾙ: closes without a question
    EXPECT_FALSE(d->isVisible());
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(boxes.empty());
  // Moving between rows and cancelling must leave the file as it was, byte for byte.
  EXPECT_EQ(ReadFileBytes(office + "/002/bord.yra"), before);
}

TEST_F(StatusEntryTest, CaptionShowsTheDateAndWeekday) {
  Run(yamada, QDate(2026, 3, 10), [](QDialog* d) {
    // A one-digit month is padded with a blank, so the 3 stands behind two spaces.
    EXPECT_EQ(d->windowTitle(), "2026年  3月 10日（火曜）");
    ExpectControlsNamed(d);
    d->done(0);
  });
}

TEST_F(StatusEntryTest, HourAndMinuteButtonsStandInEvenColumns) {
  Run(yamada, Today(), [](QDialog* d) {
    // 8時..13時 and 0分..25分, the first row of each: every column as wide
    // as the next, whatever その他 below them needs.
    for (int first : {1024, 1038}) {
      SCOPED_TRACE(first);
      std::vector<int> lefts;
      for (int id = first; id < first + 6; ++id)
        lefts.push_back(ui::Control<QWidget>(d, id)->geometry().left());
      // Compares each step between columns with the first one, allowing 2 pixels for rounding:
      // left edges 10, 60, 111 give steps of 50 and 51 and pass.
      for (size_t i = 2; i < lefts.size(); ++i)
        EXPECT_NEAR(lefts[i] - lefts[i - 1], lefts[1] - lefts[0], 2) << i;
      // No caption runs into the next column.
      for (int id = first; id < first + 5; ++id) {
        EXPECT_LE(ui::Control<QWidget>(d, id)->geometry().right(),
                  ui::Control<QWidget>(d, id + 1)->geometry().left());
      }
    }
    d->done(0);
  });
}

TEST_F(StatusEntryTest, ButtonsAndEditsSetTheSelectedRowAndOkSaves) {
  const int result = Run(yamada, Today(), [&](QDialog* d) {
    // Without a status file the time is 0:00, and minute 0 has a button, so その他 stays unchecked.
    EXPECT_TRUE(Checked(d, 1051) == false && Checked(d, 1038));  // no status: 0:00
    ui::Control<QComboBox>(d, 1021)->setEditText("会議室");
    Type(d, 1187, "未定");
    // The return row is selected on opening, so these clicks set it: 1024 + 3 is 11時, and 1038 + 6
    // is 30分. Labels 1052 and 1053 show the result.
    Click(d, 1027);  // 11時
    Click(d, 1044);  // 30分
    EXPECT_EQ(Text(d, 1052), "11");
    EXPECT_EQ(Text(d, 1053), "30");
    // From here the same buttons and edits act on the arrival, shown in labels 1065 and 1066, and
    // the return time must keep its 11:30.
    Click(d, 1158);
    Type(d, 1037, "7");  // typing checks その他 and sets the hour
    EXPECT_TRUE(Checked(d, 1036));
    EXPECT_EQ(Text(d, 1065), "7");
    Type(d, 1050, "45");
    EXPECT_EQ(Text(d, 1066), "45");
    Click(d, 1159);
    Type(d, 1037, "9");
    // An emptied edit takes the 9 back out of the departure, which is then saved as 0:00.
    Type(d, 1037, "");  // cleared while その他 is checked: the hour goes
    EXPECT_EQ(Text(d, 1086), "");
    Click(d, 1);
  });
  EXPECT_EQ(result, 1);
  BoardRecord r = Saved("001/bord.yra");
  EXPECT_EQ(r.name, Sjis("山田"));
  EXPECT_EQ(r.destination, Sjis("会議室"));
  EXPECT_EQ(r.freeText, Sjis("未定"));
  EXPECT_EQ(r.returnTime, (ClockTime{11, 30}));
  EXPECT_EQ(r.arrival, (ClockTime{7, 45}));
  EXPECT_EQ(r.departure, (ClockTime{0, 0}));
  EXPECT_EQ(r.writer, Sjis("山田"));
  // The record counts years from 1900, so 2026 is stored as 126.
  EXPECT_EQ(r.written.year1900 + 1900, Today().year());
}

TEST_F(StatusEntryTest, TypedTimesThatAreNoTimeOfDayAreRefused) {
  // The first values out of range: hours end at 23, minutes at 59. Since 23 is valid for both, the
  // same correction lets either round save.
  for (auto [editId, text] : {std::pair{1037, "24"}, std::pair{1050, "60"}}) {
    boxes.clear();
    const int result = Run(yamada, Today(), [&, editId = editId, text = text](QDialog* d) {
      Click(d, 1158);
      Type(d, editId, text);
      Click(d, 1);
      EXPECT_TRUE(d->isVisible());
      Type(d, editId, "23");
      Click(d, 1);
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(boxes.size(), 1u);
    // The message names the row at fault, here the arrival, which was selected before typing.
    EXPECT_TRUE(boxes[0].text.startsWith("出社予定の時刻が正しくありません。"))
        << boxes[0].text.toStdString();
  }
  EXPECT_EQ(Saved("001/bord.yra").arrival,
            (ClockTime{23, 23}));  // the second run starts from the first one's save
}

TEST_F(StatusEntryTest, AnotherDayWritesTheDatedFileAndLeavesTheCurrentOne) {
  const std::vector<uint8_t> before = ReadFileBytes(office + "/002/bord.yra");
  const QDate tomorrow = Today().addDays(1);
  Run(sato, tomorrow, [](QDialog* d) {
    // 佐藤's current status says 外出, but it must not be carried over to another day.
    EXPECT_EQ(ui::Control<QComboBox>(d, 1021)->currentText(), "");  // nothing entered for that day yet
    ui::Control<QComboBox>(d, 1021)->setEditText("出張");
    Click(d, 1);
  });
  // For 11 March 2026 this would be 002/DST/20260311.yra. The fixture makes only 002, so the save
  // has to create DST.
  const std::string dated = QString("002/DST/%1.yra").arg(tomorrow.toString("yyyyMMdd")).toStdString();
  EXPECT_EQ(Saved(dated).destination, Sjis("出張"));
  // The writer is the current user, not the person whose status it is.
  EXPECT_EQ(Saved(dated).writer, Sjis("山田"));
  EXPECT_EQ(ReadFileBytes(office + "/002/bord.yra"), before);
}

TEST_F(StatusEntryTest, TextShiftJisCannotHoldIsToldAndStays) {
  const std::vector<uint8_t> before = ReadFileBytes(office + "/002/bord.yra");
  Run(sato, Today(), [](QDialog* d) {
    // The emoji has no Shift_JIS code, so the save is refused as a whole and the typed text stays
    // for correction.
    Type(d, 1187, "会議\U0001F600");
    Click(d, 1);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Text(d, 1187), "会議\U0001F600");
    Click(d, 1116);
  });
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"保存できない文字が含まれています"});
  EXPECT_EQ(ReadFileBytes(office + "/002/bord.yra"), before);
}

TEST_F(StatusEntryTest, SaveErrorIsToldAndTheDialogStaysOpen) {
  // There is no directory 003, so writing the file fails. The drive function leaves the dialog
  // open, which is why the result is only checked not to be 1.
  const int result = Run({Sjis("不在"), "003"}, Today(), [](QDialog* d) {  // no mailbox
    ui::Control<QComboBox>(d, 1021)->lineEdit()->setText("会議");
    Click(d, 1);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(ui::Control<QComboBox>(d, 1021)->lineEdit()->text(), "会議");
  });
  EXPECT_NE(result, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.toStdString(), office + "/003/bord.yra ファイルを保存できません。");
  EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
}

TEST_F(StatusEntryTest, EscapeAsksBeforeCancelling) {
  // Used in order: Cancel keeps the dialog open after the first Escape, Ok lets the second one
  // close it. Button 1116 closes without asking.
  answers = {QMessageBox::Cancel, QMessageBox::Ok};
  const int result = Run(yamada, Today(), [&](QDialog* d) {
    Escape(d);
    EXPECT_TRUE(d->isVisible());
    Escape(d);
    EXPECT_FALSE(d->isVisible());
  });
  EXPECT_EQ(result, 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "キャンセルしますか？");
  EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
  EXPECT_FALSE(PathExists(office + "/001/bord.yra"));
}

TEST_F(StatusEntryTest, ComboOffersTheSharedThenTheUsersOwnDestinations) {
  WriteFileText(office + "/dest.yra", Sjis("会議室\r\n外出\r\n"));
  WriteFileText(office + "/001/dest.yra", Sjis("本社\r\n"));
  // The dialog is for 佐藤, but the personal entries offered belong to the current user, so this
  // line must not show up in the combo.
  WriteFileText(office + "/002/dest.yra", Sjis("佐藤の行先\r\n"));
  Run(sato, Today(), [](QDialog* d) {
    auto* combo = ui::Control<QComboBox>(d, 1021);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_EQ(items, (QStringList{"会議室", "外出", "本社"}));
    EXPECT_EQ(combo->currentText(), "外出");
    d->done(0);
  });
}

TEST_F(StatusEntryTest, CalendarEntryForTheCurrentUser) {
  // Only the user number is passed; the name 山田 and the directory 001 have to be found from it.
  const int result = RunDialog([] { return ui::OpenStatusEntry(nullptr, 1, Today()); },
                               [](QDialog* d) {
                                 EXPECT_EQ(Text(d, 1054), "山田");
                                 Click(d, 1);
                               });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Saved("001/bord.yra").name, Sjis("山田"));
}

QStringList Lines(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

TEST_F(StatusEntryTest, PersonalListEditedAndSavedWithOk) {
  WriteFileText(office + "/001/dest.yra", Sjis("本社\r\n倉庫\r\n"));
  const int result = RunDialog([] { return ui::RunDestinationListDialog(nullptr); },
                               [&](QDialog* d) {
                                 EXPECT_EQ(d->windowTitle(), "Yoriai　行先登録");
                                 ExpectControlsNamed(d);
                                 auto* list = ui::Control<QListWidget>(d, 1059);
                                 EXPECT_EQ(Lines(list), (QStringList{"本社", "倉庫"}));
                                 // This click and the two refused ones below each add one box and
                                 // leave the list alone; the box texts are compared in this order
                                 // at the end.
                                 Click(d, 1061);  // empty edit
                                 Type(d, 1060, "営業所");
                                 Click(d, 1061);
                                 EXPECT_EQ(Text(d, 1060), "");
                                 Click(d, 1063);  // nothing selected
                                 list->item(0)->setSelected(true);
                                 list->item(1)->setSelected(true);
                                 Click(d, 1064);  // two selected
                                 list->item(1)->setSelected(false);
                                 // Moves 本社 from the front of 本社, 倉庫, 営業所 to the end. It stays
                                 // selected there, so the click on 1062 removes that entry, and OK
                                 // saves the other two.
                                 Click(d, 1063);  // the first goes last
                                 EXPECT_EQ(Lines(list), (QStringList{"倉庫", "営業所", "本社"}));
                                 EXPECT_TRUE(list->item(2)->isSelected());
                                 Click(d, 1062);
                                 Click(d, 1);
                               });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(BoxTexts(),
            (std::vector<QString>{"行先がありません", "選択されてません", "複数選択はできません"}));
  const std::string bytes = ReadText(office + "/001/dest.yra");
  EXPECT_EQ(bytes, Sjis("倉庫\r\n営業所\r\n"));

  // Even with the list emptied, cancelling (button 2) returns 0 and leaves the file alone.
  EXPECT_EQ(RunDialog([] { return ui::RunDestinationListDialog(nullptr); },
                      [](QDialog* d) {
                        ui::Control<QListWidget>(d, 1059)->clear();
                        Click(d, 2);
                      }),
            0);
  EXPECT_EQ(ReadText(office + "/001/dest.yra"), bytes);
}

// A personal list that cannot be written is told, and the dialog stays
// open with the entries as they were.
TEST_F(StatusEntryTest, PersonalListThatCannotBeSavedIsToldAndStays) {
  context->state.userNumberText = "009";  // no mailbox directory
  const int result = RunDialog([] { return ui::RunDestinationListDialog(nullptr); },
                               [&](QDialog* d) {
                                 Type(d, 1060, "営業所");
                                 Click(d, 1061);
                                 Click(d, 1);
                                 EXPECT_TRUE(d->isVisible());
                                 EXPECT_EQ(Lines(ui::Control<QListWidget>(d, 1059)), QStringList{"営業所"});
                               });
  EXPECT_NE(result, 1);  // never accepted
  EXPECT_EQ(BoxTexts(), std::vector<QString>{
                            QString::fromStdString(office + "/009/dest.yra ファイルを保存できません。")});
  // The failed save must not create the user's directory on the way.
  EXPECT_FALSE(PathExists(office + "/009"));
}

}  // namespace
}  // namespace yoriai::test
