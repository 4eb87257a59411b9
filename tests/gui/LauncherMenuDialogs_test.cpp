/*
 * Drives the launcher's menu dialogs through their numeric control ids and checks three things
 * after each action: the lists on screen, the LauncherRegions the fixture owns, and the bytes of
 * menu.yra and program.yra. Expected files are built field by field from the record layouts, so a
 * slip in the writing code cannot hide behind the same slip in the reading code. Most tests write
 * their files first, load them into `regions` and only then open a dialog, which works on that
 * same object. Where an action opens a second modal dialog, the code that answers it is queued
 * beforehand.
 */
#include "launcher/ui/LauncherMenuDialogs.h"

#include <sys/stat.h>

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>

#include "Bytes.h"
#include "GuiTest.h"

using namespace yoriai;
using test::Bytes;

namespace {

// Five 16-bit fields fill the ten bytes: the four edges at offsets 0 to 6 and the function number
// at 8. A complete menu.yra of 12 such records is therefore 120 bytes long.
Bytes MenuRecord(int left, int top, int right, int bottom, int number) {
  Bytes b(10);
  b.U16(0, uint16_t(left)).U16(2, uint16_t(top)).U16(4, uint16_t(right)).U16(6, uint16_t(bottom));
  return b.U16(8, uint16_t(number));
}

// The first ten bytes follow MenuRecord's layout. The title starts at 10 and the file name at 31,
// which leaves 21 bytes for the title. Every region is 20 wide and runs from y 300 to 320, so left
// 30 gives 30, 300, 50, 320.
Bytes ProgramRecordBytes(int left, int number, const std::string& title, const std::string& file) {
  Bytes b(512);
  b.U16(0, uint16_t(left)).U16(2, 300).U16(4, uint16_t(left + 20)).U16(6, 320).U16(8, uint16_t(number));
  return b.Text(10, title).Text(31, file);
}

// Points the launcher at a folder under the test's own temporary directory, so that each test
// starts without menu files and whatever a dialog saves can be read back from there.
class LauncherMenuDialogsTest : public test::GuiTest {
 protected:
  LauncherMenuDialogsTest() { context->launcherDirs = {tmp / "config/yoriai", ""}; }
  std::string UserFile(const char* name) const { return tmp / "config/yoriai/" + name; }
  // menu.yra with slot 0 and 2 set, three programs; both loaded.
  void ThreeProgramsTwoFunctions() {
    // Only two records go in, 20 bytes, while the table has 12 functions; the ten that are absent
    // must come out as empty rectangles.
    menu = Bytes().Append(MenuRecord(1, 2, 3, 4, 0)).Append(MenuRecord(10, 20, 30, 40, 2));
    test::WriteFileBytes(UserFile("menu.yra"), menu.data());
    test::WriteFileBytes(UserFile("program.yra"),
                         Bytes()
                             .Append(ProgramRecordBytes(0, 101, test::Sjis("表"), "/bin/a"))
                             .Append(ProgramRecordBytes(30, 102, "B", "/bin/b"))
                             .Append(ProgramRecordBytes(60, 103, "C", "/bin/c c"))
                             .data());
    // The files have to be on disk before this call, which fills the fixture's regions from them.
    LoadLauncherRegions(context->config, context->launcherDirs, regions);
  }
  // Takes each row as one string, its columns still separated by tabs, so a single comparison
  // covers a whole row.
  static QStringList Lines(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }

  // Handed to the dialogs, which change it in place; the tests read the outcome here after a
  // click.
  LauncherRegions regions;
  // The bytes written to menu.yra, kept to show later that a cancelled dialog left the file alone.
  Bytes menu;
};

}  // namespace

// Edits both tables in one dialog and saves them together, then compares the files and the regions
// in memory with what the lists showed.
TEST_F(LauncherMenuDialogsTest, ListsShowBothTablesAndOkWritesBothFiles) {
  ThreeProgramsTwoFunctions();
  ui::LauncherMenuDialog dialog(nullptr, regions);
  EXPECT_EQ(dialog.windowTitle(), "Yoriai　メニュー設定");
  ExpectControlsNamed(&dialog);
  auto* functions = ui::Control<QListWidget>(&dialog, 1217);
  auto* programs = ui::Control<QListWidget>(&dialog, 1218);
  const QStringList fl = Lines(functions);
  // One heading row and 12 functions. Because of the heading, function n sits in row n + 1.
  ASSERT_EQ(fl.size(), 13);
  EXPECT_EQ(fl[0], "メニュー\tLEFT\tTOP\tRIGHT\tBOTTOM");
  EXPECT_EQ(fl[1], "行先入力\t1\t2\t3\t4");
  EXPECT_EQ(fl[2], "受信簿\t0\t0\t0\t0");
  EXPECT_EQ(fl[12], "カレンダー\t0\t0\t0\t0");
  // Program rows carry the file name as a sixth column, for which the heading row has no text.
  EXPECT_EQ(Lines(programs), (QStringList{"メニュー\tLEFT\tTOP\tRIGHT\tBOTTOM", "表\t0\t300\t20\t320\t/bin/a",
                                          "B\t30\t300\t50\t320\t/bin/b", "C\t60\t300\t80\t320\t/bin/c c"}));

  // Remove the second program; clear the first function.
  ui::Control<QTabWidget>(&dialog, 1095)->setCurrentWidget(programs);
  // Row 0 is the heading, so row 2 is the second program, "B".
  programs->setCurrentRow(2);
  // The same button serves both lists and acts on the one whose tab is in front, which is why the
  // tab is changed before each click.
  ui::Control<QPushButton>(&dialog, 1136)->click();
  ui::Control<QTabWidget>(&dialog, 1095)->setCurrentWidget(functions);
  functions->setCurrentRow(1);
  ui::Control<QPushButton>(&dialog, 1136)->click();
  // Clearing a function keeps its row and sets the edges to zero, whereas removing a program takes
  // the row away.
  EXPECT_EQ(functions->item(1)->text(), "行先入力\t0\t0\t0\t0");
  ui::Control<QPushButton>(&dialog, 1)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  // Saving writes all 12 records even though the loaded file held two. Function 0 was cleared
  // above, so 2 is the only one left with a rectangle.
  Bytes expectedMenu;
  for (int n = 0; n < 12; ++n)
    expectedMenu.Append(n == 2 ? MenuRecord(10, 20, 30, 40, 2) : MenuRecord(0, 0, 0, 0, n));
  EXPECT_EQ(test::ReadFileBytes(UserFile("menu.yra")), expectedMenu.data());
  // The remaining programs renumbered in list order.
  EXPECT_EQ(test::ReadFileBytes(UserFile("program.yra")),
            Bytes()
                .Append(ProgramRecordBytes(0, 101, test::Sjis("表"), "/bin/a"))
                .Append(ProgramRecordBytes(60, 102, "C", "/bin/c c"))
                .data());
  // The numbers in memory follow the file: "C" moves from index 2 to index 1 and changes from 103
  // to 102, and the slot it leaves becomes empty.
  EXPECT_EQ(regions.programs[1].number, 102);
  EXPECT_EQ(regions.programs[1].title, "C");
  EXPECT_TRUE(regions.programs[2].rect.Empty());
  EXPECT_TRUE(boxes.empty());
}

// A failed save must report itself without closing the dialog or undoing the edit.
TEST_F(LauncherMenuDialogsTest, AFileThatCannotBeWrittenKeepsTheDialogOpenWithWhatWasSet) {
  ThreeProgramsTwoFunctions();
  ui::LauncherMenuDialog dialog(nullptr, regions);
  // The file is replaced after the dialog is built because the constructor already reports a bad
  // program file; done earlier, the box checked below could come from there.
  std::filesystem::remove(UserFile("program.yra"));
  test::MakeDirs(UserFile("program.yra"));  // a directory where the file should be
  auto* programs = ui::Control<QListWidget>(&dialog, 1218);
  ui::Control<QTabWidget>(&dialog, 1095)->setCurrentWidget(programs);
  programs->setCurrentRow(2);
  ui::Control<QPushButton>(&dialog, 1136)->click();
  ui::Control<QPushButton>(&dialog, 1)->click();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(boxes.empty());
  EXPECT_EQ(programs->count(), 3);  // the removal stays for another try
}

// Changes one function through the rectangle dialog and clears another, then cancels: both edits
// reach `regions` at once, so Cancel has to restore them.
TEST_F(LauncherMenuDialogsTest, RectangleDialogStoresWhatIsTypedAndCancelPutsEverythingBack) {
  ThreeProgramsTwoFunctions();
  // A full copy, since the dialog edits the original while it is open.
  const LauncherRegions before = regions;
  ui::LauncherMenuDialog dialog(nullptr, regions);
  auto* functions = ui::Control<QListWidget>(&dialog, 1217);
  bool edited = false;
  // The double click below does not return until the rectangle dialog closes. The timer fires
  // inside that dialog's event loop, fills it in and presses OK.
  QTimer::singleShot(0, [&] {
    auto* sub = qobject_cast<ui::RegionRectDialog*>(QApplication::activeModalWidget());
    // A failed ASSERT leaves only this lambda, not the test. `edited` stays false in that case and
    // stops the test after the double click.
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(ui::Control<QLabel>(sub, 3)->text(), "メール");
    EXPECT_EQ(ui::Control<QLineEdit>(sub, 1219)->text(), "0");
    ui::Control<QLineEdit>(sub, 1219)->setText("300");
    ui::Control<QLineEdit>(sub, 1220)->setText("12345");  // only four characters count
    ui::Control<QLineEdit>(sub, 1221)->setText("100");    // right of the left: stored as typed
    // Text that is no number is stored as 0, as the bottom edge shows below.
    ui::Control<QLineEdit>(sub, 1222)->setText("x");
    ui::Control<QPushButton>(sub, 1)->click();
    edited = true;
  });
  // Row 6 is function 5, one less because of the heading row.
  emit functions->itemDoubleClicked(functions->item(6));
  ASSERT_TRUE(edited);
  EXPECT_EQ(regions.functions[5].rect, (Rect{300, 1234, 100, 0}));
  EXPECT_EQ(functions->item(6)->text(), "メール\t300\t1234\t100\t0");
  EXPECT_EQ(functions->currentRow(), 6);

  // Row 3 is function 2, loaded with 10, 20, 30, 40, so there is something to clear and later to
  // restore.
  functions->setCurrentRow(3);
  ui::Control<QPushButton>(&dialog, 1136)->click();
  EXPECT_TRUE(regions.functions[2].rect.Empty());

  ui::Control<QPushButton>(&dialog, 2)->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // Every function is compared, which covers the typed rectangle of 5 and the cleared one of 2.
  // The file must still be the two records written at the start.
  for (int n = 0; n < 12; ++n)
    EXPECT_EQ(regions.functions[size_t(n)].rect, before.functions[size_t(n)].rect) << n;
  EXPECT_EQ(test::ReadFileBytes(UserFile("menu.yra")), menu.data());
}

// The title bar shows the whole caption beside its icon and three buttons
// (each at least one and a half lines of text wide).
TEST_F(LauncherMenuDialogsTest, RectangleDialogIsWideEnoughForItsCaption) {
  ui::RegionRectDialog dialog(nullptr, regions, 8);
  dialog.show();
  // The caption is measured in bold, the wider case, so the check also holds where the title bar
  // draws it that way.
  QFont bold = dialog.font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  // The icon and the three buttons make four items of one and a half text heights each: a height
  // of 20 gives 4 * 20 * 3 / 2 = 120 pixels beside the caption.
  EXPECT_GE(dialog.width(), fm.horizontalAdvance("Yoriai　メニュー設定") + 4 * fm.height() * 3 / 2);
}

// A function has one rectangle, so giving it a new one must free the old place.
TEST_F(LauncherMenuDialogsTest, BindingAFunctionMovesIt) {
  ThreeProgramsTwoFunctions();
  ui::MenuSelectDialog dialog(nullptr, regions, {200, 100, 260, 150});
  auto* browse = ui::Control<QPushButton>(&dialog, 3);
  // The browse button belongs to the program choice (radio button 4) and follows it on and off.
  EXPECT_FALSE(browse->isEnabled());
  ui::Control<QRadioButton>(&dialog, 4)->click();
  EXPECT_TRUE(browse->isEnabled());
  ui::Control<QRadioButton>(&dialog, 1224)->click();  // 送信簿, which had 10,20,30,40
  EXPECT_FALSE(browse->isEnabled());
  ui::Control<QPushButton>(&dialog, 1)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(regions.functions[2].rect, (Rect{200, 100, 260, 150}));
  // The point lies inside the old rectangle 10, 20, 30, 40, where no region may answer any more.
  EXPECT_EQ(RegionAt(regions, 15, 25), -1);
  const auto written = test::ReadFileBytes(UserFile("menu.yra"));
  ASSERT_EQ(written.size(), 120u);
  // Record 2 begins at 2 * 10 = 20 and ends before byte 30.
  EXPECT_EQ(std::vector<uint8_t>(written.begin() + 20, written.begin() + 30),
            MenuRecord(200, 100, 260, 150, 2).data());
}

// OK is pressed with nothing filled in, then with a title only, then with both; each refusal names
// the first thing that is lacking and leaves the dialog open.
TEST_F(LauncherMenuDialogsTest, BindingAProgramNeedsTitleAndFileAndAppendsARecord) {
  ThreeProgramsTwoFunctions();
  ui::MenuSelectDialog dialog(nullptr, regions, {200, 100, 260, 150});
  EXPECT_EQ(dialog.windowTitle(), "Yoriai　メニュー設定");
  ExpectControlsNamed(&dialog);
  ui::Control<QRadioButton>(&dialog, 4)->click();
  ui::Control<QPushButton>(&dialog, 1)->click();
  ui::Control<QLineEdit>(&dialog, 1148)->setText("表計算");
  ui::Control<QPushButton>(&dialog, 1)->click();
  EXPECT_EQ(BoxTexts(), (std::vector<QString>{"タイトルを入力してください", "ファイル名を入力してください"}));
  EXPECT_NE(dialog.result(), QDialog::Accepted);

  // Queues the path that the browse button receives in place of a real file picker.
  files.push_back("/opt/calc/bin/calc");
  ui::Control<QPushButton>(&dialog, 3)->click();
  EXPECT_EQ(ui::Control<QLineEdit>(&dialog, 1146)->text(), "/opt/calc/bin/calc");
  ui::Control<QPushButton>(&dialog, 1)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const auto written = test::ReadFileBytes(UserFile("program.yra"));
  // The three loaded programs stay in front and the new one follows as the fourth record, at byte
  // 3 * 512 = 1536, with number 101 + 3 = 104.
  ASSERT_EQ(written.size(), 4u * 512);
  Bytes expected(512);
  expected.U16(0, 200).U16(2, 100).U16(4, 260).U16(6, 150).U16(8, 104);
  expected.Text(10, test::Sjis("表計算")).Text(31, "/opt/calc/bin/calc");
  EXPECT_EQ(std::vector<uint8_t>(written.begin() + 3 * 512, written.end()), expected.data());
  EXPECT_EQ(regions.programs[3].number, 104);
  EXPECT_EQ(RegionAt(regions, 210, 110), 104);
}

// The real picker: programs first, every file one choice away.
TEST_F(LauncherMenuDialogsTest, ProgramPickerShowsProgramsAndAllFilesOneChoiceAway) {
  const std::string dir = tmp / "files";
  test::MakeDirs(dir + "/sub");
  test::WriteFileText(dir + "/tool", "#!/bin/sh\n");
  // The execute permission is what makes "tool" count as a program; notes.txt lacks it and appears
  // only under the filter for all files.
  ASSERT_EQ(::chmod((dir + "/tool").c_str(), 0755), 0);
  test::WriteFileText(dir + "/notes.txt", "x");
  ui::SetFileDialogHook(nullptr);
  ui::MenuSelectDialog dialog(nullptr, regions, {0, 0, 5, 5});
  ui::Control<QRadioButton>(&dialog, 4)->click();

  // Registered before the click that opens the picker, because that click returns only when the
  // picker has closed.
  WhenModal([&](QWidget* modal) {
    auto* picker = qobject_cast<QFileDialog*>(modal);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->windowTitle(), "Yoriai　起動ファイル選択");
    ExpectControlsNamed(picker);
    picker->setDirectory(QString::fromStdString(dir));
    // The dialog shows its files through a proxy model; the file system model behind it is needed
    // to find the index of the folder by path.
    auto* model = qobject_cast<QFileSystemModel*>(picker->proxyModel()->sourceModel());
    ASSERT_TRUE(model);
    // What the list shows, once the model has read the folder.
    auto shown = [&](const QStringList& expected) {
      // QFileSystemModel reads folders in the background, so the rows are polled until they match.
      // The last names seen are returned either way, which lets the caller's comparison print what
      // was there if the wait ran out.
      QStringList names;
      test::WaitUntil([&] {
        const QModelIndex root =
            picker->proxyModel()->mapFromSource(model->index(QString::fromStdString(dir)));
        names.clear();
        for (int r = 0; r < picker->proxyModel()->rowCount(root); ++r) {
          names << picker->proxyModel()->index(r, 0, root).data().toString();
        }
        names.sort();
        return names == expected;
      });
      return names;
    };
    EXPECT_EQ(picker->selectedNameFilter(), "プログラム (*)");
    EXPECT_EQ(shown({"sub", "tool"}), (QStringList{"sub", "tool"}));
    // Found by the object name Qt gives the filter box inside its own dialog.
    auto* types = picker->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_TRUE(types);
    types->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(types, &down);
    EXPECT_EQ(picker->selectedNameFilter(), "すべてのファイル (*)");
    EXPECT_EQ(shown({"notes.txt", "sub", "tool"}), (QStringList{"notes.txt", "sub", "tool"}));
    picker->selectFile(QString::fromStdString(dir + "/tool"));
    // accept() is protected in QFileDialog, so it is called by name as a slot.
    QMetaObject::invokeMethod(picker, "accept");
  });
  ui::Control<QPushButton>(&dialog, 3)->click();
  EXPECT_EQ(ui::Control<QLineEdit>(&dialog, 1146)->text().toStdString(), dir + "/tool");
}

// With all 20 program slots taken, the dialog offers functions only, and OK without a choice
// changes no file.
TEST_F(LauncherMenuDialogsTest, TwentyProgramsLeaveOnlyTheFunctions) {
  Bytes twenty;
  for (int i = 0; i < 20; ++i) twenty.Append(ProgramRecordBytes(10 * i, 101 + i, "P", "/bin/p"));
  test::WriteFileBytes(UserFile("program.yra"), twenty.data());
  LoadLauncherRegions(context->config, context->launcherDirs, regions);
  ui::MenuSelectDialog dialog(nullptr, regions, {0, 0, 5, 5});
  // isHidden() tells whether a widget itself was hidden. isVisible() would be false for all of
  // them here, as the dialog is never shown.
  for (int id : {4, 1148, 1146, 3, 1113, 1112})
    EXPECT_TRUE(ui::Control<QWidget>(&dialog, id)->isHidden()) << id;
  EXPECT_FALSE(ui::Control<QWidget>(&dialog, 1234)->isHidden());

  // Without a choice nothing is written.
  ui::Control<QPushButton>(&dialog, 1)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(test::PathExists(UserFile("menu.yra")));
  EXPECT_EQ(test::ReadFileBytes(UserFile("program.yra")), twenty.data());
}

// 600 bytes is one record of 512 and 88 left over, so the length alone shows the damage. The
// program list keeps just its heading row.
TEST_F(LauncherMenuDialogsTest, ADamagedProgramFileIsReportedAndListsNothing) {
  test::WriteFileBytes(UserFile("program.yra"), Bytes(600).data());
  ui::LauncherMenuDialog dialog(nullptr, regions);
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"ファイルの形式が違います"});
  EXPECT_EQ(ui::Control<QListWidget>(&dialog, 1218)->count(), 1);
}
