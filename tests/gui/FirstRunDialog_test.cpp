// The first-run set-up dialog and self-registration, driven by control id.
#include "users/ui/FirstRunDialog.h"

#include <utime.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "Bytes.h"
#include "GuiTest.h"
#include "UserRecordBytes.h"
#include "settings/Registration.h"
#include "store/Profile.h"
#include "users/UserRecord.h"

namespace yoriai::test {
namespace {

// Drives the first-run dialog from inside its own modal loop and then checks what is left on disk
// and in the context. Each test hands a lambda to RunFirstRun, which queues it for the dialog,
// opens the dialog and returns its result: 1 after a registration, 0 after button 2. The lambda
// types the office path first, because names and the two extra buttons appear only once the path
// is a usable directory. Answers to the questions must be queued before the click that raises
// them.
class FirstRunDialogTest : public GuiTest {
 protected:
  FirstRunDialogTest() {
    // A first run knows no network directory yet.
    context->state.netDir.clear();
    // GuiTest has already pointed the context at the office, so both the root and netDir are
    // emptied again.
    context->net.SetRoot("");
    WriteFileText(office + "/regist.txt", Sjis("田中\r\n伊藤\r\n"));
  }
  // In these tests button 1 registers, 2 leaves, 1166 opens self-registration and 1167 registers a
  // shared PC.
  static void Click(QDialog* d, int id) { ui::Control<QPushButton>(d, id)->click(); }
  static QListWidget* Names(QDialog* d) { return ui::Control<QListWidget>(d, 1055); }
  // isHidden asks about the button's own state, so the answer does not depend on whether its
  // parents are on screen.
  static bool Shown(QDialog* d, int id) { return !ui::Control<QPushButton>(d, id)->isHidden(); }
  void TypeOffice(QDialog* d) { ui::Control<QLineEdit>(d, 1111)->setText(QString::fromStdString(office)); }
  // Reads the settings file anew on each call; "-" is the default and so means that the key was
  // not written.
  std::string Local(const char* key) const {
    return Profile(context->config, tmp / "config/yoriai/yra.ini").GetString("Environment", key, "-", 256);
  }
  int RunFirstRun(std::function<void(QDialog*)> drive) {
    return RunDialog([] { return ui::RunFirstRunDialog(nullptr); }, std::move(drive));
  }
};

TEST_F(FirstRunDialogTest, TypingReloadsTheListAndShowsTheButtons) {
  const int result = RunFirstRun([this](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Yoriai　初期設定");
    ExpectControlsNamed(d);
    EXPECT_EQ(Names(d)->count(), 0);
    EXPECT_FALSE(Shown(d, 1166));
    EXPECT_FALSE(Shown(d, 1167));
    auto* edit = ui::Control<QLineEdit>(d, 1111);
    const QString path = QString::fromStdString(office);
    edit->setText(path.left(path.size() - 1));  // one keystroke short
    EXPECT_FALSE(Shown(d, 1166));
    edit->setText(path);
    EXPECT_TRUE(Shown(d, 1166));
    EXPECT_TRUE(Shown(d, 1167));
    ASSERT_EQ(Names(d)->count(), 2);
    EXPECT_EQ(Names(d)->item(1)->text(), "伊藤");

    // No answer is queued here, so the hook presses Ok if the box offers it, otherwise No.
    Click(d, 1);  // nothing chosen
    EXPECT_EQ(BoxTexts(), std::vector<QString>{"あなたの名前を選択してください"});
    Names(d)->setCurrentRow(1);
    answers.push_back(QMessageBox::No);
    Click(d, 1);
    EXPECT_EQ(boxes.back().text,
              QString("ﾈｯﾄﾜｰｸﾃﾞｨﾚｸﾄﾘ：%1\n名前：伊藤\nで登録してもいいですか？").arg(path));
    EXPECT_EQ(context->state.netDir, office);  // kept in memory
    EXPECT_EQ(Local("NetDir"), "-");
    EXPECT_TRUE(d->isVisible());
    Click(d, 2);
  });
  EXPECT_EQ(result, 0);
  // An unchanged size shows that no name was taken off the list.
  EXPECT_EQ(ReadFileBytes(office + "/regist.txt").size(), Sjis("田中\r\n伊藤\r\n").size());
  EXPECT_FALSE(PathExists(office + "/regist.yra"));
}

TEST_F(FirstRunDialogTest, UnwritableLocalSettingsAreToldOnceAndRegisterNobody) {
  const std::string local = tmp / "config/yoriai/yra.ini";
  // A directory in the file's place makes writing fail even for root, whom permissions would not
  // stop.
  MakeDirs(local);  // no file can be written there
  const int result = RunFirstRun([this](QDialog* d) {
    TypeOffice(d);
    Names(d)->setCurrentRow(1);
    answers.push_back(QMessageBox::Yes);
    Click(d, 1);
    EXPECT_TRUE(d->isVisible());
    Click(d, 2);
  });
  EXPECT_EQ(result, 0);
  ASSERT_EQ(boxes.size(), 2u);  // the question, then what went wrong
  EXPECT_EQ(boxes.back().text, QString::fromStdString(local + " は通常のファイルではありません"));
  EXPECT_EQ(ReadFileBytes(office + "/regist.txt").size(), Sjis("田中\r\n伊藤\r\n").size());
  EXPECT_FALSE(PathExists(office + "/regist.yra"));
}

TEST_F(FirstRunDialogTest, DoubleClickRegistersTheName) {
  const int result = RunFirstRun([this](QDialog* d) {
    TypeOffice(d);
    QListWidget* names = Names(d);
    names->setCurrentRow(0);
    answers.push_back(QMessageBox::Yes);
    // The signal is emitted by hand in place of a mouse event, so the row is made current
    // beforehand as a real click would do.
    emit names->itemDoubleClicked(names->item(0));
  });
  EXPECT_EQ(result, 1);
  // With no regist.yra before, the first person registered gets number 001.
  EXPECT_EQ(ReadFileBytes(office + "/regist.yra"), UserRecordBytes(Sjis("田中"), "001", 1).data());
  // The registered name leaves the list; the other stays for the next person.
  EXPECT_EQ(ReadText(office + "/regist.txt"), Sjis("伊藤\r\n"));
  EXPECT_EQ(Local("NetDir"), office);
  EXPECT_EQ(Local("NameNumber"), "1");
  EXPECT_EQ(Local("Version"), "0.14");
  EXPECT_EQ(context->state.userNumberText, "001");
}

TEST_F(FirstRunDialogTest, ChangedListIsReloadedForAnotherChoice) {
  const int result = RunFirstRun([this](QDialog* d) {
    TypeOffice(d);
    // Another machine took 田中 after this list was loaded (and stored a
    // tab in a name, shown as the mark).
    WriteFileText(office + "/regist.txt", Sjis("伊\t藤\r\n"));
    // Ten seconds ahead, so the modification time differs from the loaded one even when both
    // writes fall within the same second.
    struct utimbuf t {
      time(nullptr) + 10, time(nullptr) + 10
    };
    utime((office + "/regist.txt").c_str(), &t);
    // Row 0 still reads 田中 here; the change comes to light only after the question is answered
    // Yes, and then the list is reloaded.
    Names(d)->setCurrentRow(0);
    answers.push_back(QMessageBox::Yes);
    Click(d, 1);
    EXPECT_EQ(boxes.back().text, "利用者ファイルが更新されていました。");
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(Names(d)->count(), 1);
    EXPECT_EQ(Names(d)->item(0)->text(), "伊〓藤");
    Click(d, 2);
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(PathExists(office + "/regist.yra"));
  EXPECT_EQ(Local("NameNumber"), "-");
}

TEST_F(FirstRunDialogTest, SharedPc) {
  const int result = RunFirstRun([this](QDialog* d) {
    TypeOffice(d);
    answers.push_back(QMessageBox::Yes);
    Click(d, 1167);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(
      boxes.back().text,
      QString("ﾈｯﾄﾜｰｸﾃﾞｨﾚｸﾄﾘ：%1\n共用パソコンで登録してもいいですか？").arg(QString::fromStdString(office)));
  EXPECT_EQ(Local("AutoLogin"), "0");
  EXPECT_EQ(Local("Version"), "0.14");
  EXPECT_EQ(Local("NetDir"), office);
  EXPECT_EQ(context->state.settings.Int(setting::kAutoLogin), 0);
  // Registering a shared PC leaves no count.yra in the office.
  EXPECT_FALSE(PathExists(office + "/count.yra"));
}

TEST_F(FirstRunDialogTest, NetworkDirectoryKeepsTheFileSystemsBytes) {
  // A path of 100 kanji: within 255 bytes of Shift-JIS, beyond 255 of UTF-8.
  std::string typed = office + "/";
  // Each 営 takes three bytes in UTF-8, so the name alone is 300 bytes.
  for (int i = 0; i < 100; ++i) typed += "営";
  // The edit holds as much as NetDir can: whole characters up to 255 bytes.
  const std::string kept = typed.substr(0, office.size() + 1 + (254 - office.size()) / 3 * 3);
  // Only the shortened directory exists, so button 1167 shows only if the edit really cut the
  // text.
  MakeDirs(kept);
  const int result = RunFirstRun([&](QDialog* d) {
    auto* edit = ui::Control<QLineEdit>(d, 1111);
    edit->setText(QString::fromStdString(typed));
    EXPECT_EQ(edit->text().toStdString(), kept);
    EXPECT_TRUE(Shown(d, 1167));
    answers.push_back(QMessageBox::Yes);
    Click(d, 1167);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(context->state.netDir, kept);
  EXPECT_EQ(Local("NetDir"), kept);  // read as the next start reads it
}

TEST_F(FirstRunDialogTest, SelfRegistration) {
  struct Case {
    const char* name;
    bool registered;
  } cases[] = {{"山田", true}, {"", false}};
  for (const Case& c : cases) {
    // Without this the second case would find the settings written by the first.
    std::remove((tmp / "config/yoriai/yra.ini").c_str());
    const int result = RunFirstRun([this, &c](QDialog* d) {
      TypeOffice(d);
      // Must be queued before the click on 1166, which does not return until the inner dialog
      // closes. The poll skips the outer dialog because it is remembered as lastModal.
      WhenDialog([this, &c](QDialog* self) {
        EXPECT_EQ(self->windowTitle(), "自分で名前の登録");
        ExpectControlsNamed(self);
        EXPECT_EQ(ui::Control<QLabel>(self, 1111)->text(), QString::fromStdString(office));
        ui::Control<QLineEdit>(self, 1054)->setText(c.name);
        ui::Control<QLineEdit>(self, 1005)->setText("yamada");
        answers.push_back(QMessageBox::Yes);
        Click(self, 1);
      });
      Click(d, 1166);
    });
    EXPECT_EQ(result, 1) << c.name;
    EXPECT_EQ(boxes.back().text,
              QString("ﾈｯﾄﾜｰｸﾃﾞｨﾚｸﾄﾘ：%1\n名前：%2\nLOGIN名：yamadaで登録してもいいですか？")
                  .arg(QString::fromStdString(office), c.name));
    EXPECT_EQ(Local("NetDir"), office) << c.name;
    EXPECT_EQ(Local("Version"), "0.14") << c.name;
    // A named person gets a NameNumber and no AutoLogin key; an empty name gets AutoLogin=0 and no
    // number, as a shared PC does.
    EXPECT_EQ(Local("AutoLogin"), c.registered ? "-" : "0") << c.name;
    EXPECT_EQ(Local("NameNumber"), c.registered ? "1" : "-") << c.name;
  }
  // A name with a control character is refused before anything is asked.
  RunFirstRun([this](QDialog* d) {
    TypeOffice(d);
    WhenDialog([this](QDialog* self) {
      ui::Control<QLineEdit>(self, 1054)->setText("y\t1");
      // Counting from here proves that exactly one box came up, the refusal, with no question
      // before it.
      const size_t before = boxes.size();
      Click(self, 1);
      ASSERT_EQ(boxes.size(), before + 1);
      EXPECT_EQ(boxes.back().text, QString(yoriai::kUserTextHasControl));
      self->reject();
    });
    Click(d, 1166);
    // The refusal leaves both dialogs open, so the outer one is closed here after the inner one.
    d->reject();
  });
  // Only the named registration wrote a record.
  EXPECT_EQ(ReadFileBytes(office + "/regist.yra"), UserRecordBytes(Sjis("山田"), "001", 1, "yamada").data());
  // Self-registration takes nothing from the list of prepared names.
  EXPECT_EQ(ReadFileBytes(office + "/regist.txt").size(), Sjis("田中\r\n伊藤\r\n").size());
}

}  // namespace
}  // namespace yoriai::test
