// The login, password, password change, automatic-login user and
// connected-users dialogs, driven by control id.
#include "users/ui/LoginDialogs.h"

#include <sys/stat.h>
#include <utime.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <ctime>

#include "Bytes.h"
#include "GuiTest.h"
#include "UserRecordBytes.h"
#include "app/ProgramSettings.h"
#include "store/Profile.h"
#include "users/Password.h"

namespace yoriai::test {
namespace {

// Sets up a registry of two users: 1, 山田, with login name and password, and 2, 伊藤, with neither.
// The dialogs read the current user from context->state and leave their outcome there, in the
// password files or in yra.ini, so each test can check what was left behind.
class LoginDialogsTest : public GuiTest {
 protected:
  LoginDialogsTest() {
    // Each user has a folder named after the three-digit number; the password and login files that
    // the tests use lie in it.
    MakeDirs(office + "/001");
    MakeDirs(office + "/002");
    Bytes registry;
    registry.Append(UserRecordBytes(Sjis("山田"), "001", 1, "yamada"))
        .Append(UserRecordBytes(Sjis("伊\t藤"), "002", 2));  // a tab stored by some other copy
    WriteFileBytes(office + "/regist.yra", registry.data());
    // SavePassword reports a check value here that these tests have no use for.
    PasswordCheck unused;
    EXPECT_TRUE(SavePassword(context->net, "001", "12345678", unused).ok());
  }
  // Runs as user 1, as automatic login would.
  void BeUser1() {
    // The number, its text form and the loaded password belong together; the password and password
    // change dialogs have no field for the user and rely on them.
    context->state.userNumber = 1;
    context->state.userNumberText = "001";
    context->state.password = LoadPassword(context->net, "001");
  }
  static void Type(QDialog* d, int id, const QString& text) { ui::Control<QLineEdit>(d, id)->setText(text); }
  static void Click(QDialog* d, int id) { ui::Control<QPushButton>(d, id)->click(); }
  // Reads a key straight from the ini file, with "-" for one that is absent. That tells a setting
  // never written from one that was.
  std::string Local(const char* key) const {
    return Profile(context->config, tmp / "config/yoriai/yra.ini").GetString("Environment", key, "-", 16);
  }
  // Texts and icons of the boxes since the last call.
  std::vector<std::pair<QString, QMessageBox::Icon>> TakeBoxes() {
    std::vector<std::pair<QString, QMessageBox::Icon>> out;
    // The caption is checked here once for every box, so that the tests compare only text and
    // icon.
    for (const auto& b : boxes) {
      EXPECT_EQ(b.caption, "Yoriai");
      out.emplace_back(b.text, b.icon);
    }
    // Emptied on each call, so the next one returns just the boxes shown since.
    boxes.clear();
    return out;
  }
  using Boxes = std::vector<std::pair<QString, QMessageBox::Icon>>;
};

// Every dialog that needs the password must say why it cannot read the file, stay open and leave
// the path as it was.
TEST_F(LoginDialogsTest, UnreadablePasswordFileRefusesEveryPasswordDialog) {
  MakeDirs(office + "/002/yra.yra");  // a directory where the file belongs
  // One box: what it means, and why the shared-file layer refused the file.
  const Boxes unreadable{
      {QString::fromStdString("パスワードファイルを読み込めません: " + office + "/002/yra.yra\n" + office +
                              "/002/yra.yra は通常のファイルではありません"),
       QMessageBox::Warning}};
  // The login comes first for a reason: it makes the matching user current before it looks at the
  // password. The two dialogs after it then run as user 2 and meet the same unreadable file.
  RunDialog([] { return ui::RunLoginDialog(nullptr, kRoomSettings); },
            [&](QDialog* d) {
              Click(d, 1);  // 伊藤, no login name, the empty password
              EXPECT_EQ(TakeBoxes(), unreadable);
              // The refusal keeps the dialog open, so Cancel is needed to end it.
              Click(d, 2);
            });
  RunDialog([] { return ui::RunPasswordDialog(nullptr); },
            [&](QDialog* d) {
              Click(d, 1);
              EXPECT_EQ(TakeBoxes(), unreadable);
              Click(d, 2);
            });
  RunDialog([] { return ui::RunPasswordChangeDialog(nullptr); },
            [&](QDialog* d) {
              // Both new entries are equal, so that a mistyped repetition cannot be the cause of
              // the refusal.
              Type(d, 1170, "new");
              Type(d, 1171, "new");
              Click(d, 1);
              EXPECT_EQ(TakeBoxes(), unreadable);
              Click(d, 2);
            });
  // The trailing "/." resolves only for a directory, which shows that it was not replaced by a
  // file.
  EXPECT_TRUE(PathExists(office + "/002/yra.yra/."));
}

// Goes through the refusals one after another in a single dialog: a character that cannot be
// stored, an unknown name, a wrong password. Then it gets in with the right pair.
TEST_F(LoginDialogsTest, LoginStaysUntilNameAndPasswordMatch) {
  // RunDialog yields 1 for an accepted login and 0 for a cancelled one.
  const int result =
      RunDialog([] { return ui::RunLoginDialog(nullptr, kRoomSettings); },
                [this](QDialog* d) {
                  EXPECT_EQ(d->windowTitle(), "Yoriai　ログイン");
                  ExpectControlsNamed(d);
                  auto* password = ui::Control<QLineEdit>(d, 1168);
                  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
                  // Nine characters are set and the field keeps the first eight, which is exactly
                  // the stored password.
                  password->setText("123456789");
                  EXPECT_EQ(password->text(), "12345678");  // at most 8 bytes

                  Type(d, 1005, "yama😀");  // refused, and kept to be corrected
                  Click(d, 1);
                  EXPECT_EQ(TakeBoxes(), (Boxes{{"保存できない文字が含まれています", QMessageBox::NoIcon}}));
                  EXPECT_EQ(ui::Control<QLineEdit>(d, 1005)->text(), "yama😀");
                  Type(d, 1005, "nobody");
                  Click(d, 1);
                  EXPECT_EQ(TakeBoxes(), (Boxes{{"ＬＯＧＩＮ名が違います", QMessageBox::Warning}}));
                  Type(d, 1005, "yamada");
                  // One character short of the real password, so a comparison that accepted a mere
                  // beginning would be caught.
                  Type(d, 1168, "1234567");
                  Click(d, 1);
                  EXPECT_EQ(TakeBoxes(), (Boxes{{"パスワードが違います", QMessageBox::Warning}}));
                  // A correct name switches the user even though the password is then refused,
                  // while the dialog stays open.
                  EXPECT_EQ(context->state.userNumber, 1);  // switched already
                  EXPECT_TRUE(d->isVisible());
                  Type(d, 1168, "12345678");
                  Click(d, 1);
                });
  EXPECT_EQ(result, 1);
  // The state holds the name in the registry's Shift_JIS bytes, not as Unicode text.
  EXPECT_EQ(context->state.userName, Sjis("山田"));
  EXPECT_EQ(context->state.userNumberText, "001");
  EXPECT_EQ(
      RunDialog([] { return ui::RunLoginDialog(nullptr, kRoomSettings); }, [](QDialog* d) { Click(d, 2); }),
      0);
}

// Asks for the password of the user already running; there is no name to enter.
TEST_F(LoginDialogsTest, PasswordEntryTakesTheCurrentPassword) {
  // Must come before the dialog opens, as it compares what is typed with the current user's
  // password.
  BeUser1();
  const int result =
      RunDialog([] { return ui::RunPasswordDialog(nullptr); },
                [this](QDialog* d) {
                  EXPECT_EQ(d->windowTitle(), "Yoriai　パスワード入力");
                  ExpectControlsNamed(d);
                  EXPECT_TRUE(CaptionFits(d));  // a narrow dialog
                  Type(d, 1168, "1234567");
                  Click(d, 1);
                  EXPECT_EQ(TakeBoxes(), (Boxes{{"パスワードが違います", QMessageBox::Warning}}));
                  Type(d, 1168, "12345678");
                  Click(d, 1);
                });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(RunDialog([] { return ui::RunPasswordDialog(nullptr); }, [](QDialog* d) { Click(d, 2); }), 0);
}

// Each failing attempt contains a single mistake, first the old password and then the repetition,
// so the message can be tied to it.
TEST_F(LoginDialogsTest, PasswordChangeThenOnlyTheNewOneHolds) {
  BeUser1();
  const int result = RunDialog(
      [] { return ui::RunPasswordChangeDialog(nullptr); },
      [this](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "パスワードの変更");
        ExpectControlsNamed(d);
        Type(d, 1169, "wrong");
        Type(d, 1170, "abcdefgh");
        Type(d, 1171, "abcdefgh");
        Click(d, 1);
        EXPECT_EQ(TakeBoxes(), (Boxes{{"旧パスワードに誤りがあります", QMessageBox::Warning}}));
        Type(d, 1169, "12345678");
        // Differs from the new password in the eighth and last character only, so the whole length
        // has to be compared.
        Type(d, 1171, "abcdefgX");
        Click(d, 1);
        EXPECT_EQ(TakeBoxes(), (Boxes{{"パスワードの再入力に誤りがあります", QMessageBox::Warning}}));
        Type(d, 1171, "abcdefgh");
        Click(d, 1);
      });
  ASSERT_EQ(result, 1);
  // The file takes a different size from the legacy one once the password has been changed.
  EXPECT_NE(ReadFileBytes(office + "/001/yra.yra").size(), kLegacyPasswordFileSize);

  // Opens a fresh password dialog, tries one password and reports how it ended; -1 means the
  // dialog was still open after OK.
  auto enter = [this](const char* typed) {
    return RunDialog([] { return ui::RunPasswordDialog(nullptr); },
                     [typed](QDialog* d) {
                       Type(d, 1168, typed);
                       Click(d, 1);
                     });
  };
  EXPECT_EQ(enter("12345678"), -1);  // refused: still open
  EXPECT_EQ(enter("abcdefgh"), 1);
  // The login dialog has to accept the new password as well, not just the dialog that asks the
  // running user.
  const int login = RunDialog([] { return ui::RunLoginDialog(nullptr, kRoomSettings); },
                              [](QDialog* d) {
                                Type(d, 1005, "yamada");
                                Type(d, 1168, "abcdefgh");
                                Click(d, 1);
                              });
  EXPECT_EQ(login, 1);
}

// The choice is stored for later and must not change who is logged in now.
TEST_F(LoginDialogsTest, AutoLoginUserIsWrittenForTheNextStart) {
  BeUser1();
  // Picks a row and presses OK; -1 leaves the list without a choice. The dialog returns 0 in both
  // cases, so only the ini file shows whether something was stored.
  auto choose = [this](int row) {
    return RunDialog([] { return ui::RunAutoLoginDialog(nullptr); },
                     [row](QDialog* d) {
                       EXPECT_EQ(d->windowTitle(), "Yoriai　環境設定");
                       ExpectControlsNamed(d);
                       auto* list = ui::Control<QListWidget>(d, 1055);
                       ASSERT_EQ(list->count(), 2);
                       EXPECT_EQ(list->item(0)->text(), "山田\t001");
                       EXPECT_EQ(list->item(1)->text(), "伊〓藤\t002");  // the name's tab marked
                       if (row >= 0) list->setCurrentRow(row);
                       Click(d, 1);
                     });
  };
  EXPECT_EQ(choose(-1), 0);
  EXPECT_EQ(Local("NameNumber"), "-");  // nothing chosen, nothing written
  EXPECT_EQ(choose(1), 0);
  // The user's number is written as a plain 2, not in the three-digit form "002" that the list
  // shows.
  EXPECT_EQ(Local("NameNumber"), "2");
  EXPECT_EQ(context->state.userNumber, 1);  // this run keeps its user
}

// A user counts as connected while login.yra lies in the user's folder, and the file's time stands
// for the start of that copy.
TEST_F(LoginDialogsTest, ConnectedUsersShowWhenEachCopyStarted) {
  WriteFileText(office + "/001/login.yra", "");
  std::tm start{};
  // Months count from 0 in std::tm, so tm_mon 0 appears as 01 in the list.
  start.tm_year = 126, start.tm_mon = 0, start.tm_mday = 2, start.tm_hour = 3, start.tm_min = 4;
  // mktime reads the fields as local time. The list shows local time too, so 03:04 comes back
  // unchanged in whatever zone the test runs.
  const time_t when = std::mktime(&start);
  struct utimbuf t {
    when, when
  };
  // Sets the access and modification times alike, replacing the moment at which the test created
  // the file.
  ASSERT_EQ(utime((office + "/001/login.yra").c_str(), &t), 0);

  const int result = RunDialog([] { return ui::RunConnectedUsersDialog(nullptr); },
                               [](QDialog* d) {
                                 EXPECT_EQ(d->windowTitle(), "Yoriai　接続名一覧");
                                 ExpectControlsNamed(d);
                                 auto* list = ui::Control<QListWidget>(d, 1055);
                                 ASSERT_EQ(list->count(), 1);  // 伊藤's copy is not running
                                 EXPECT_EQ(list->item(0)->text(), "山田\t01/02 03:04\t001");
                                 Click(d, 2);
                               });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(boxes.empty());
}

// Without the registry there are no users to list; the box then consists of the path alone and has
// no icon.
TEST_F(LoginDialogsTest, UnreadableRegistryShowsItsPath) {
  std::remove((office + "/regist.yra").c_str());
  const QString path = QString::fromStdString(office + "/regist.yra");
  // Both functions take just a parent widget and return a result, so one loop serves the two of
  // them.
  for (auto run : {&ui::RunConnectedUsersDialog, &ui::RunAutoLoginDialog}) {
    EXPECT_EQ(RunDialog([run] { return run(nullptr); }, [](QDialog* d) { Click(d, 1); }), 0);
    EXPECT_EQ(TakeBoxes(), (Boxes{{path, QMessageBox::NoIcon}}));
  }
  // OK was pressed in the automatic-login dialog with an empty list, and that must not store a
  // user.
  EXPECT_EQ(Local("NameNumber"), "-");
}

}  // namespace
}  // namespace yoriai::test
