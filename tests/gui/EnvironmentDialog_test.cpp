/*
 * Drives the settings dialog by control id and compares the files it leaves, byte for byte, with
 * what the choices should give. The fixture lays out the local file, the user's file, the registry
 * and the display list first, so a test that needs other contents changes them before Open.
 * Program settings are taken from the shared state, so a changed user file must also be loaded
 * into it. ChangeEverything edits the controls; button 1 then writes files and state together,
 * while button 2 leaves both alone. Message boxes are collected in boxes instead of being shown.
 */
#include "app/ui/EnvironmentDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <filesystem>

#include "Bytes.h"
#include "GuiTest.h"
#include "UserRecordBytes.h"
#include "app/ProgramSettings.h"
#include "settings/UserSettings.h"
#include "ui/Sound.h"

using namespace yoriai;
using ui::Control;

namespace {

// Joins the records with nothing between them, as the registry and the display list hold them.
std::vector<uint8_t> Records(std::initializer_list<test::Bytes> records) {
  test::Bytes all;
  for (const auto& r : records) all.Append(r);
  return all.data();
}

// Gives the bytes of a text for comparison with ReadFileBytes, so line ends and the order of keys
// count too.
std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// User 005 (佐藤) of an office with three registered users, whose display
// list shows 高橋 and 田中, who has since left the registry.
class EnvironmentDialogTest : public test::GuiTest {
 protected:
  EnvironmentDialogTest() {
    test::MakeDirs(office + "/005");
    auto& s = context->state;
    s.userNumber = 5;
    s.userNumberText = "005";
    s.userName = test::Sjis("佐藤");
    // Version and NameNumber here, and BordType below, are not edited by these tests; they must
    // still stand in the files after saving.
    test::WriteFileText(LocalFile(), "[Environment]\r\nVersion=0.28\r\nNameNumber=5\r\n");
    test::WriteFileText(UserFile(), "[Environment]\r\nBordType=2\r\n");
    test::WriteFileBytes(office + "/regist.yra",
                         Records({test::UserRecordBytes(test::Sjis("佐藤"), "005", 5, "sato"),
                                  test::UserRecordBytes(test::Sjis("鈴木"), "007", 7),
                                  test::UserRecordBytes(test::Sjis("高橋"), "012", 12)}));
    test::WriteFileBytes(DisplayListFile(), Records({test::UserRecordBytes(test::Sjis("高橋"), "012", 12),
                                                     test::UserRecordBytes(test::Sjis("田中"), "003", 3)}));
  }
  std::string LocalFile() const { return tmp / "config/yoriai/yra.ini"; }
  std::string UserFile() const { return office + "/005/yra.ini"; }
  std::string DisplayListFile() const { return office + "/005/regist.yra"; }

  // Looks in the dialog of the moment and reports a missing control by its id. A pointer it gave
  // is dead after the next Open, which replaces the dialog.
  template <typename T>
  T* Get(int id) {
    T* control = Control<T>(dialog.get(), id);
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  // Goes through QAbstractButton, so it serves push buttons, check boxes and radio buttons alike.
  // Qt ignores a click on a disabled button, so whatever enables one has to be clicked first.
  void Click(int id) { Get<QAbstractButton>(id)->click(); }
  QStringList Lines(int listId) {
    QStringList out;
    auto* list = Get<QListWidget>(listId);
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  // Clears first, so exactly the given rows end up selected; an empty list selects none.
  void Select(int listId, std::initializer_list<int> rows) {
    auto* list = Get<QListWidget>(listId);
    list->clearSelection();
    for (int row : rows) list->item(row)->setSelected(true);
  }
  // Builds the dialog without running it, so the tests click its buttons directly and read
  // result() afterwards, which is 0 until something sets it.
  void Open() { dialog = std::make_unique<ui::EnvironmentDialog>(nullptr); }

  // Changes a control on every page.
  void ChangeEverything() {
    Get<QLineEdit>(1148)->setText("営業部");
    Click(1004);  // AutoLogin 1 -> 0
    // Each click flips a box from its opening state, so one that opens ticked is saved as 0 and
    // the others as 1. 1113 and 1250 open ticked, 1231 does not.
    for (int id : {1113, 1137, 1001, 1250, 1117, 1002, 1003, 1231, 1251}) Click(id);
    // 1186 lies seven after 1179, the one chosen at opening, and is saved as Rclk=7.
    Click(1186);
    Get<QLineEdit>(1073)->setText("30");
    // "off" and the leading space of " 5" are deliberate: the file keeps the text as typed, while
    // the settings read it as 0 and 5.
    Get<QLineEdit>(1076)->setText("off");
    Get<QLineEdit>(1079)->setText(" 5");
    Get<QLineEdit>(1082)->setText("600");
    Get<QComboBox>(1302)->setCurrentIndex(2);  // a reminder 10 minutes before
    Click(1109);
    Get<QLineEdit>(1247)->setText("/snd/mail.wav");
    // The answer for the file dialog that the next click opens, so it has to be queued first. The
    // path ends up as DestWaveFile.
    files.push_back("/snd/ding.wav");
    Click(1088);
    // あり comes before the port, type and speed, which are disabled until it is chosen.
    Click(1213);
    Click(1017);
    Click(1020);
    Click(1211);
    Select(1055, {0});  // 佐藤
    Click(1057);
    // 佐藤 was added at the end of the two lines, so the line to move is row 2.
    Select(1056, {2});
    Click(1115);  // 佐藤 moves above 田中
  }

  std::unique_ptr<ui::EnvironmentDialog> dialog;
};

}  // namespace

TEST_F(EnvironmentDialogTest, OpensWithTheCurrentValues) {
  Open();
  EXPECT_EQ(dialog->windowTitle(), "Yoriai　環境設定");
  auto* pages = dialog->findChild<QTabWidget*>();
  ASSERT_TRUE(pages);
  // Goes through the pages one by one, with the page index added to any failure message.
  for (int i = 0; i < pages->count(); ++i) {
    SCOPED_TRACE(i);
    pages->setCurrentIndex(i);
    ExpectControlsNamed(dialog.get());
  }
  pages->setCurrentIndex(0);
  EXPECT_EQ(Get<QLabel>(1006)->text(), "佐藤");
  EXPECT_EQ(Get<QLabel>(1111)->text(), QString::fromStdString(office));
  EXPECT_TRUE(Get<QCheckBox>(1004)->isChecked());
  EXPECT_TRUE(Get<QCheckBox>(1113)->isChecked());
  EXPECT_TRUE(Get<QCheckBox>(1250)->isChecked());
  EXPECT_FALSE(Get<QCheckBox>(1231)->isChecked());
  EXPECT_TRUE(Get<QRadioButton>(1179)->isChecked());
  EXPECT_EQ(Get<QLineEdit>(1073)->text(), "20");
  EXPECT_EQ(Get<QLineEdit>(1082)->text(), "360");
  EXPECT_FALSE(Get<QCheckBox>(1109)->isChecked());
  // A modem never set up: no choice shown, and nothing to choose but あり or なし.
  for (int id : {1213, 1214, 1015, 1019, 1208, 1212}) EXPECT_FALSE(Get<QRadioButton>(id)->isChecked()) << id;
  EXPECT_FALSE(Get<QRadioButton>(1015)->isEnabled());
  EXPECT_FALSE(Get<QRadioButton>(1210)->isEnabled());
  // あり opens the modem choices and なし, below, closes them again.
  Click(1213);
  EXPECT_TRUE(Get<QRadioButton>(1015)->isEnabled());
  Click(1214);
  EXPECT_FALSE(Get<QRadioButton>(1020)->isEnabled());
  // A registry line on the display list stands only there.
  EXPECT_EQ(Lines(1055), QStringList({"佐藤\t005", "鈴木\t007"}));
  // 田中 has no record in the registry and still shows, because the line comes from the display list
  // itself.
  EXPECT_EQ(Lines(1056), QStringList({"高橋\t012", "田中\t003"}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EnvironmentDialogTest, OkWritesEveryPage) {
  Open();
  ChangeEverything();
  Click(1);
  EXPECT_EQ(dialog->result(), 1);
  EXPECT_TRUE(boxes.empty());

  // Lines already in the file keep their places, keys new to a section follow them, and a new
  // section comes after an empty line. NetDir is written although nothing here changed it.
  EXPECT_EQ(test::ReadFileBytes(LocalFile()),
            Text("[Environment]\r\nVersion=0.28\r\nNameNumber=5\r\nNetDir=" + office +
                 "\r\nAutoLogin=0\r\nExecCheck=1\r\n\r\n[Modem]\r\nUse=1\r\nPort=3\r\nType=2\r\nBps=7\r\n"));
  EXPECT_EQ(test::ReadFileBytes(UserFile()),
            Text("[Environment]\r\nBordType=2\r\nTitle=" + test::Sjis("営業部") +
                 "\r\nWindowPos=0\r\nMailPopup=0\r\nMailSend=1\r\nLoginCheck=1\r\nBbsCheck=0\r\nFortune=1\r\n"
                 "Minimize=1\r\nConfidentialColor=1\r\nRclk=7\r\nMailCheckSec=30\r\nMsgCheckSec=off\r\n"
                 "ChatCheckSec= "
                 "5\r\nBbsCheckSec=600\r\n\r\n[Schedule]\r\nReminder=10\r\n\r\n[Wave]\r\nMailWave=1\r\n"
                 "MailWaveFile=/snd/mail.wav\r\nDestWave=0\r\nDestWaveFile=/snd/ding.wav\r\n"));
  // 佐藤 stands between the two old lines, and the new record does not carry the "sato" of the
  // registry record.
  EXPECT_EQ(test::ReadFileBytes(DisplayListFile()),
            Records({test::UserRecordBytes(test::Sjis("高橋"), "012", 12),
                     test::UserRecordBytes(test::Sjis("佐藤"), "005", 5),
                     test::UserRecordBytes(test::Sjis("田中"), "003", 3)}));

  // The running program takes the new values at once, without reading the files again.
  const Settings& s = context->state.settings;
  EXPECT_EQ(s.String(setting::kTitle), test::Sjis("営業部"));
  EXPECT_EQ(s.Int(setting::kAutoLogin), 0);
  EXPECT_EQ(s.Int(setting::kWindowPos), 0);
  EXPECT_EQ(s.Int(setting::kRclk), 7);
  EXPECT_EQ(s.Int(setting::kMailCheckSec), 30);
  EXPECT_EQ(s.Int(setting::kMsgCheckSec), 0);
  EXPECT_EQ(s.Int(setting::kChatCheckSec), 5);
  EXPECT_EQ(s.String(setting::kMailWaveFile), "/snd/mail.wav");
  EXPECT_EQ(s.Int(setting::kReminder), 10);
}

TEST_F(EnvironmentDialogTest, TimerPageOffersTheReminderBeforeEachSchedule) {
  test::WriteFileText(UserFile(), "[Schedule]\r\nReminder=15\r\n");
  // Writing the file alone would not reach the dialog, so the settings are loaded into the state
  // before it opens.
  LoadUserSettings(context->state, kRoomSettings, context->net, context->prompt, 0, 0);
  Open();
  auto* tabs = Get<QTabWidget>(1095);
  tabs->setCurrentIndex(1);
  auto* reminder = Get<QComboBox>(1302);
  QStringList choices;
  for (int i = 0; i < reminder->count(); ++i) choices << reminder->itemText(i);
  EXPECT_EQ(choices, (QStringList{"しない", "5分前", "10分前", "15分前", "30分前"}));
  EXPECT_EQ(reminder->currentText(), "15分前");
  // The buddy ties the label to the box, so a shortcut in the label would move the focus there.
  EXPECT_EQ(Get<QLabel>(1301)->buddy(), reminder);
  // Saves a picture of the page only when YORIAI_PICTURES names a directory; the checks do not
  // depend on it.
  if (const char* dir = std::getenv("YORIAI_PICTURES")) dialog->grab().save(QString(dir) + "/timer-page.png");
  // The first choice, しない, is stored as 0, the others as their minutes.
  reminder->setCurrentIndex(0);
  Click(1);
  EXPECT_EQ(context->state.settings.Int(setting::kReminder), 0);
}

TEST_F(EnvironmentDialogTest, CancelWritesNothing) {
  const auto local = test::ReadFileBytes(LocalFile());
  const auto user = test::ReadFileBytes(UserFile());
  const auto list = test::ReadFileBytes(DisplayListFile());
  // A copy, so the comparison at the end is not between the state and itself.
  const Settings before = context->state.settings;
  Open();
  ChangeEverything();
  Click(2);
  // The result is 0 before any click as well, so the proof lies in the unchanged files and
  // settings below.
  EXPECT_EQ(dialog->result(), 0);
  EXPECT_EQ(test::ReadFileBytes(LocalFile()), local);
  EXPECT_EQ(test::ReadFileBytes(UserFile()), user);
  EXPECT_EQ(test::ReadFileBytes(DisplayListFile()), list);
  EXPECT_EQ(context->state.settings.String(setting::kTitle), before.String(setting::kTitle));
  EXPECT_EQ(context->state.settings.Int(setting::kAutoLogin), before.Int(setting::kAutoLogin));
  EXPECT_EQ(context->state.settings.Int(setting::kMailCheckSec), before.Int(setting::kMailCheckSec));
}

TEST_F(EnvironmentDialogTest, UntouchedModemIsWrittenBackAsRead) {
  Open();
  Click(1);
  // With no choice made on the modem page, saving writes Use=2 and three zeros and does not turn
  // them into a real port, type or speed.
  EXPECT_NE(test::ReadText(LocalFile()).find("[Modem]\r\nUse=2\r\nPort=0\r\nType=0\r\nBps=0\r\n"),
            std::string::npos);

  test::WriteFileText(LocalFile(), "[Modem]\r\nUse=1\r\nPort=4\r\nType=1\r\nBps=5\r\n");
  Open();
  // The four radios answer the file's values in order: Use=1 is 1213, Port=4 is 1018, Type=1 is
  // 1019 and Bps=5 is 1209.
  for (int id : {1213, 1018, 1019, 1209}) EXPECT_TRUE(Get<QRadioButton>(id)->isChecked()) << id;
  EXPECT_TRUE(Get<QRadioButton>(1015)->isEnabled());
}

TEST_F(EnvironmentDialogTest, EachPortKeepsItsOwnDeviceAndOnlyAChangedOneIsWritten) {
  test::WriteFileText(LocalFile(), "[Modem]\r\nUse=1\r\nPort=2\r\nDevice2=/dev/ttyUSB0\r\n");
  Open();
  auto* device = Get<QLineEdit>(1254);
  EXPECT_EQ(device->text(), "/dev/ttyUSB0");
  Click(1017);  // COM3
  // A port without a device of its own offers the serial device numbered one lower, so COM3 gives
  // ttyS2.
  EXPECT_EQ(device->text(), "/dev/ttyS2");
  // The typed text belongs to COM3 and has to outlast the change to COM2 and back, before anything
  // is saved.
  device->setText("/dev/ttyACM0");
  Click(1016);  // COM2 again
  EXPECT_EQ(device->text(), "/dev/ttyUSB0");
  Click(1017);
  EXPECT_EQ(device->text(), "/dev/ttyACM0");
  Click(1214);  // なし
  EXPECT_FALSE(device->isEnabled());
  // Choosing なし and then あり must lose neither the port nor its device; Port=3 is expected below.
  Click(1213);
  Click(1);

  const std::string local = test::ReadText(LocalFile());
  EXPECT_NE(local.find("Port=3\r\n"), std::string::npos) << local;
  EXPECT_NE(local.find("Device2=/dev/ttyUSB0\r\n"), std::string::npos) << local;
  EXPECT_NE(local.find("Device3=/dev/ttyACM0\r\n"), std::string::npos) << local;
  // Ports 1 and 4 were not touched, so their preset devices stay out of the file.
  EXPECT_EQ(local.find("Device1"), std::string::npos) << local;
  EXPECT_EQ(local.find("Device4"), std::string::npos) << local;
}

TEST_F(EnvironmentDialogTest, DisplayOrderMovesLines) {
  Open();
  // 上 and 下 need exactly one line.
  Select(1056, {});
  Click(1115);
  Select(1056, {0, 1});
  Click(1116);
  // The first box answers the click with no line selected, the second the click with two; neither
  // moves a line.
  EXPECT_EQ(BoxTexts(), (std::vector<QString>{"選択されてません", "複数選択はできません"}));
  EXPECT_EQ(Lines(1056), QStringList({"高橋\t012", "田中\t003"}));

  // Both ways, by button and by double-click, in list order.
  Select(1055, {0, 1});
  Click(1057);
  EXPECT_TRUE(Lines(1055).isEmpty());
  EXPECT_EQ(Lines(1056), QStringList({"高橋\t012", "田中\t003", "佐藤\t005", "鈴木\t007"}));
  Select(1056, {1});
  auto* shown = Get<QListWidget>(1056);
  // Emitted by hand in place of a mouse double-click. Row 1 is 田中, who goes back to the left list
  // even without a registry record.
  emit shown->itemDoubleClicked(shown->item(1));
  EXPECT_EQ(Lines(1055), QStringList({"田中\t003"}));

  // The first line up goes to the end, the last down to the top; it stays selected.
  Select(1056, {0});
  // 高橋 is at the top and wraps to the end, and the other two move up by one.
  Click(1115);
  EXPECT_EQ(Lines(1056), QStringList({"佐藤\t005", "鈴木\t007", "高橋\t012"}));
  EXPECT_TRUE(shown->item(2)->isSelected());
  // Works without a new selection because the moved line stayed selected; from the last row it
  // wraps back to the top.
  Click(1116);
  EXPECT_EQ(Lines(1056), QStringList({"高橋\t012", "佐藤\t005", "鈴木\t007"}));
  EXPECT_TRUE(shown->item(0)->isSelected());
}

TEST_F(EnvironmentDialogTest, EmptyDisplayListIsSavedEmpty) {
  Open();
  // Both lines go back to the left list, leaving the display list with nothing to save.
  Select(1056, {0, 1});
  Click(1058);
  Click(1);
  // The file has to remain with zero bytes; an empty list does not remove it.
  ASSERT_TRUE(test::PathExists(DisplayListFile()));
  EXPECT_TRUE(test::ReadFileBytes(DisplayListFile()).empty());
}

TEST_F(EnvironmentDialogTest, SoundButtons) {
  std::vector<std::string> played;
  // The hook writes into a local vector, so it is taken off again at the end of the test.
  ui::SetSoundHook([&](const std::string& path) { played.push_back(path); });
  std::vector<ui::FileDialogRequest> requests;
  ui::SetFileDialogHook([&](const ui::FileDialogRequest& r) {
    requests.push_back(r);
    // The first request gets a path, later ones an empty string, which is what a cancelled file
    // dialog returns.
    return requests.size() == 1 ? QString("/snd/鳴る.wav") : QString();
  });
  Open();
  Click(4);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].caption, "Yoriai　ファイル選択");
  // What the player plays, at least wave files; all files (also those
  // without a dot) one choice away.
  EXPECT_TRUE(requests[0].filter.startsWith("Wav (*.wav")) << requests[0].filter.toStdString();
  EXPECT_TRUE(requests[0].filter.endsWith(");;All (*)")) << requests[0].filter.toStdString();
  for (const std::string& pattern : ui::PlayableSoundPatterns())
    EXPECT_TRUE(requests[0].filter.contains(QString::fromStdString(pattern))) << pattern;
  EXPECT_EQ(Get<QLineEdit>(1247)->text(), "/snd/鳴る.wav");
  Click(1088);  // cancelled: the edit keeps its text
  EXPECT_EQ(Get<QLineEdit>(1248)->text(), "");
  // Button 5 plays the path in 1247 and 1090 the one in 1248, each as the edit holds it at the
  // click.
  Click(5);
  Get<QLineEdit>(1248)->setText("/snd/b.wav");
  Click(1090);
  // The player gets the path in Shift_JIS, not in the UTF-8 of this source.
  EXPECT_EQ(played, (std::vector<std::string>{test::Sjis("/snd/鳴る.wav"), "/snd/b.wav"}));
  ui::SetSoundHook(nullptr);
}

TEST_F(EnvironmentDialogTest, TextShiftJisCannotHoldKeepsTheDialogOpen) {
  const auto user = test::ReadFileBytes(UserFile());
  Open();
  // Shift_JIS has no code for an emoji, so this text cannot be stored.
  Get<QLineEdit>(1247)->setText("/snd/\U0001F600.wav");
  Click(1);
  EXPECT_EQ(dialog->result(), 0);
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"保存できない文字が含まれています"});
  EXPECT_EQ(Get<QLineEdit>(1247)->text(), "/snd/\U0001F600.wav");  // kept for correcting, on its page
  // The dialog turns to the page with the edit at fault, though it was opened on another one.
  EXPECT_EQ(Control<QTabWidget>(dialog.get(), 1095)->currentIndex(), 2);
  // The text is refused before the user's file is touched, so no part of the other settings is
  // written.
  EXPECT_EQ(test::ReadFileBytes(UserFile()), user);
}

TEST_F(EnvironmentDialogTest, NetworkDirectoryShowsAsTheFileSystemNamesIt) {
  // Unlike the names and titles, the path is not turned into Shift_JIS: the label and the NetDir
  // line carry the same bytes as the directory's name.
  const std::string japanese = office + "/事務所";
  context->state.netDir = japanese;
  Open();
  EXPECT_EQ(Get<QLabel>(1111)->text(), QString::fromStdString(japanese));
  Click(1);
  EXPECT_NE(test::ReadText(LocalFile()).find("NetDir=" + japanese + "\r\n"), std::string::npos);
}

TEST_F(EnvironmentDialogTest, RunEndsWithOneAfterOkAndZeroAfterCancel) {
  // Set up before the call, which returns only when the dialog has been closed.
  WhenModal([](QWidget* w) { Control<QPushButton>(w, 1)->click(); });
  EXPECT_EQ(ui::RunEnvironmentDialog(nullptr), 1);
  WhenModal([](QWidget* w) { Control<QPushButton>(w, 2)->click(); });
  EXPECT_EQ(ui::RunEnvironmentDialog(nullptr), 0);
}

TEST_F(EnvironmentDialogTest, ChangeOpensTheAutomaticLoginChoice) {
  Open();
  QWidget* opened = nullptr;
  WhenModal([&](QWidget* w) {
    opened = w;
    // Closes the new window from inside, so that the click on 1007 can return.
    if (auto* modal = qobject_cast<QDialog*>(w)) modal->reject();
  });
  Click(1007);
  ASSERT_NE(opened, nullptr);
  // Makes sure that the window caught was a new one and not the settings dialog itself.
  EXPECT_NE(opened, dialog.get());
  EXPECT_EQ(Get<QLabel>(1006)->text(), "佐藤");  // the current run keeps its user
}

TEST_F(EnvironmentDialogTest, SettingsFileThatCannotBeWrittenKeepsTheDialogOpen) {
  // The file has to go first, since a directory cannot be made under a name already taken. A
  // directory cannot be opened for writing, whatever rights the user running the tests has.
  std::filesystem::remove(UserFile());
  test::MakeDirs(UserFile());  // a directory where the file should be
  Open();
  Get<QLineEdit>(1148)->setText("営業部");
  Click(1);
  EXPECT_EQ(dialog->result(), 0);
  EXPECT_FALSE(boxes.empty());
  // The typed title is still there, so the user can try again without entering it anew.
  EXPECT_EQ(Get<QLineEdit>(1148)->text(), "営業部");
}
