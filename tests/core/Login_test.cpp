// Logging in by login name and password, and the password change.
#include "settings/Login.h"

#include <gtest/gtest.h>

#include "Bytes.h"
#include "OtherCopyLock.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "UserRecordBytes.h"
#include "app/ProgramSettings.h"
#include "users/Password.h"

using namespace yoriai;
using test::Sjis;

namespace {

// Gives each test a fresh office with four registry records and one stored password, that of 002.
// User 003 has a mailbox but no password file, which is why the tests can log him in with an empty
// password.
class LoginTest : public ::testing::Test {
 protected:
  // The mailboxes come first, because the registry and the password file are written below them.
  // The setup uses EXPECT, since a fatal ASSERT cannot be used in a constructor.
  LoginTest() {
    test::MakeDirs(office + "/002");
    test::MakeDirs(office + "/003");
    test::Bytes registry;
    registry.Append(test::UserRecordBytes(Sjis("旧山田"), "001", 1, "yamada"))
        .Append(test::UserRecordBytes(Sjis("山田"), "002", 2, "yamada"))  // the later record wins
        .Append(test::UserRecordBytes(Sjis("伊藤"), "003", 3))            // from the name list
        .Append(test::UserRecordBytes("bad", "../", 4, "bad"));
    test::WriteFileBytes(office + "/regist.yra", registry.data());
    PasswordCheck unused;
    EXPECT_TRUE(SavePassword(net, "002", "12345678", unused).ok());
  }

  // The declaration order matters: office is built from tmp, and net from prompt and office, and
  // C++ initialises members in the order they are declared.
  test::TempDir tmp;
  std::string office = tmp / "office";
  test::RecordingPrompt prompt;
  SharedDir net{DefaultEnv(), prompt, office};
  AppState app;
};

// Temporaries of rewrites that died go at login, in the network directory
// and the user's own mailbox; one a running copy is writing stays, and
// other mailboxes are their owners' (and the check's).
TEST_F(LoginTest, LoggingInRemovesLeftoverTemporariesNoCopyHolds) {
  const char* names[] = {"/~yra0000000a.tmp", "/002/~yra0000000b.tmp", "/002/~yra0000000c.tmp",
                         "/003/~yra0000000d.tmp"};
  for (const char* name : names) test::WriteFileBytes(office + name, {'x'});
  // The lock lives until the end of the test, so the login finds 0000000c held by somebody else.
  test::OtherCopyLock writer(office + "/002/~yra0000000c.tmp");
  // Without the lock the third file would be an ordinary leftover and its case would prove
  // nothing.
  ASSERT_TRUE(writer.locked());
  ASSERT_EQ(LoginWith(app, kRoomSettings, net, "yamada", "12345678", 0), LoginResult::kLoggedIn);
  // Runs parallel to names: the office root and the user's own mailbox are cleaned, the locked
  // file and the one in 003 stay.
  const bool kept[] = {false, false, true, true};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(test::PathExists(office + names[i]), kept[i]) << names[i];
}

TEST_F(LoginTest, FindsTheUserAndChecksThePassword) {
  struct Case {
    const char* login;
    const char* password;
    LoginResult result;
    int number;  // the current user afterwards
  } cases[] = {
      {"nobody", "", LoginResult::kUnknownLogin, 0},
      {"bad", "", LoginResult::kUnknownLogin, 0},  // its number names no mailbox
      {"Yamada", "12345678", LoginResult::kUnknownLogin, 0},
      {"yamada", "1234567", LoginResult::kWrongPassword, 2},  // switched all the same
      {"yamada", "12345678", LoginResult::kLoggedIn, 2},
      {"", "", LoginResult::kLoggedIn, 3},
  };
  // The rows cover a number that is no mailbox, a login that differs only in case, a wrong
  // password and a user without a login name.
  for (const Case& c : cases) {
    // A fresh state for each row, so that a 0 in the number column means this login set no user,
    // not that an earlier one was left over.
    app = AppState{};
    EXPECT_EQ(LoginWith(app, kRoomSettings, net, c.login, c.password, 0), c.result)
        << c.login << "/" << c.password;
    EXPECT_EQ(app.userNumber, c.number) << c.login;
  }
  // app still holds the outcome of the last row, so these two checks depend on the row with the
  // empty login staying last.
  EXPECT_EQ(app.userName, Sjis("伊藤"));
  EXPECT_EQ(app.userNumberText, "003");
}

TEST_F(LoginTest, LoginLoadsTheUsersSettings) {
  // Written before the login, because the login is what reads the user's yra.ini.
  test::WriteFileText(office + "/002/yra.ini", "[Environment]\r\nLoginCheck=1\r\nTitle=abc\r\n");
  ASSERT_EQ(LoginWith(app, kRoomSettings, net, "yamada", "12345678", 0), LoginResult::kLoggedIn);
  EXPECT_EQ(app.settings.Int(setting::kLoginCheck), 1);
  EXPECT_EQ(app.settings.String(setting::kTitle), "abc");
  // Not 旧山田: the name also comes from the later of the two records that share this login.
  EXPECT_EQ(app.userName, Sjis("山田"));
  EXPECT_EQ(app.loginName, "yamada");
}

TEST_F(LoginTest, PasswordChange) {
  ASSERT_EQ(LoginWith(app, kRoomSettings, net, "yamada", "12345678", 0), LoginResult::kLoggedIn);
  EXPECT_EQ(ChangePassword(app, net, "wrong", "abc", "abc"), PasswordChange::kWrongOld);
  // The old password is right here, so it is the differing repeat alone that refuses the change.
  EXPECT_EQ(ChangePassword(app, net, "12345678", "abc", "abd"), PasswordChange::kRepeatDiffers);
  EXPECT_TRUE(CheckPassword(LoadPassword(net, "002"), "12345678"));  // nothing stored yet

  EXPECT_EQ(ChangePassword(app, net, "12345678", "87654321", "87654321"), PasswordChange::kChanged);
  // A changed password is stored in a file whose size is not that of the legacy form.
  EXPECT_NE(test::ReadFileBytes(office + "/002/yra.yra").size(), kLegacyPasswordFileSize);
  // The running session's copy follows the change at once, without a new login.
  EXPECT_TRUE(CheckPassword(app.password, "87654321"));
  EXPECT_FALSE(CheckPassword(app.password, "12345678"));
  // A second session starts with nothing in memory, so its logins show what was really stored on
  // disk.
  AppState again;
  EXPECT_EQ(LoginWith(again, kRoomSettings, net, "yamada", "12345678", 0), LoginResult::kWrongPassword);
  EXPECT_EQ(LoginWith(again, kRoomSettings, net, "yamada", "87654321", 0), LoginResult::kLoggedIn);

  // An empty new password is allowed.
  EXPECT_EQ(ChangePassword(app, net, "87654321", "", ""), PasswordChange::kChanged);
  EXPECT_EQ(LoginWith(again, kRoomSettings, net, "yamada", "", 0), LoginResult::kLoggedIn);
}

TEST_F(LoginTest, UnreadablePasswordFileRefusesLoginAndChange) {
  // Reading fails here in another way than for a missing file. A missing one lets 003 in with an
  // empty password; this one must not.
  test::MakeDirs(office + "/003/yra.yra");  // a directory where the file belongs
  EXPECT_EQ(LoginWith(app, kRoomSettings, net, "", "", 0), LoginResult::kPasswordUnreadable);
  EXPECT_EQ(ChangePassword(app, net, "", "new", "new"), PasswordChange::kPasswordUnreadable);
  // The trailing "/." resolves only while the path is a directory, so a file written in its place
  // would fail the check.
  EXPECT_TRUE(test::PathExists(office + "/003/yra.yra/."));  // nothing replaced it
}

}  // namespace
