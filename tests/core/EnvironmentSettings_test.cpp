/*
 * Checks how one user's environment settings are loaded and saved, using real files in a temporary
 * directory. The values come from three places: the live settings in the application state, a
 * local yra.ini under config, and the user's own yra.ini and regist.yra under net. The fixture
 * prepares directories, registry and state; a typical test then loads, edits the returned value,
 * saves it, and compares file contents, live settings and prompt messages. The last test needs
 * none of this and checks only how a display line is split into a record.
 */
#include "app/EnvironmentSettings.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "UserRecordBytes.h"
#include "app/ProgramSettings.h"

using namespace yoriai;

namespace {

// Joins the records back to back in argument order with nothing between them. The result serves
// both as file content to write and as the exact bytes expected after a save.
std::vector<uint8_t> Records(std::initializer_list<test::Bytes> records) {
  test::Bytes all;
  for (const auto& r : records) all.Append(r);
  return all.data();
}

// A machine whose user 005 works in an office with three registered users.
class EnvironmentSettingsTest : public ::testing::Test {
 protected:
  // Only user 005 gets a mailbox directory here; the test that switches to user 007 relies on its
  // absence. Of the three registry records only the first has a login name, so a later save can
  // show that it is dropped.
  void SetUp() override {
    test::MakeDirs(tmp / "config");
    test::MakeDirs(tmp / "net/005");
    app.netDir = tmp / "net";
    app.userNumber = 5;
    app.userNumberText = "005";
    app.userName = test::Sjis("佐藤");
    test::WriteFileBytes(tmp / "net/regist.yra",
                         Records({test::UserRecordBytes(test::Sjis("佐藤"), "005", 5, "sato"),
                                  test::UserRecordBytes(test::Sjis("鈴木"), "007", 7),
                                  test::UserRecordBytes(test::Sjis("高橋"), "012", 12)}));
  }
  std::string LocalFile() const { return tmp / "config/yra.ini"; }
  std::string UserFile() const { return tmp / "net/005/yra.ini"; }
  std::string DisplayListFile() const { return tmp / "net/005/regist.yra"; }
  // Both helpers read app at the moment of the call, so a test may change the user number or the
  // live settings first. They are tied to the net member; a test with a faulty directory must call
  // the free functions itself.
  EnvironmentSettings Load() { return LoadEnvironmentSettings(app, config, net); }
  bool Save(const EnvironmentSettings& v) { return SaveEnvironmentSettings(app, config, net, v); }

  // The order matters: members are initialised as declared, and config and net take prompt and tmp
  // in their initialisers.
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir config{DefaultEnv(), prompt, tmp / "config"};
  SharedDir net{DefaultEnv(), prompt, tmp / "net"};
  AppState app;
};

}  // namespace

TEST_F(EnvironmentSettingsTest, LoadTakesStateAndFiles) {
  app.settings.Set(setting::kTitle, "office");
  app.settings.Set(setting::kWindowPos, 0);
  app.settings.Set(setting::kFortune, 1);
  app.settings.Set(setting::kRclk, 6);
  app.settings.Set(setting::kMailCheckSec, 45);
  app.settings.Set(setting::kBbsCheck, 0);  // only the file counts for BbsCheck
  // The modem section leaves out Type, which must then load as 0. No BbsCheck stands in either
  // file, so the 1 expected below is the default and not the live 0.
  test::WriteFileText(LocalFile(),
                      "[Environment]\r\nNameNumber=5\r\n[Modem]\r\nUse=1\r\nPort=3\r\nBps=7\r\n");
  test::WriteFileText(UserFile(), "[Wave]\r\nDestWave=1\r\nDestWaveFile=C:\\ding.wav\r\n");

  const EnvironmentSettings v = Load();
  EXPECT_EQ(v.title, "office");
  EXPECT_EQ(v.netDir, tmp / "net");
  EXPECT_EQ(v.autoLoginName, test::Sjis("佐藤"));
  EXPECT_EQ(v.windowPos, 0);
  EXPECT_EQ(v.fortune, 1);
  EXPECT_EQ(v.autoLogin, 1);
  EXPECT_EQ(v.bbsCheck, 1);
  EXPECT_EQ(v.rclk, 6);
  // Intervals are held as text: the live number 45 comes back as "45", and "360" appears although
  // nothing here sets it.
  EXPECT_EQ(v.mailCheckSec, "45");
  EXPECT_EQ(v.bbsCheckSec, "360");
  EXPECT_EQ(v.mailWave, 0);  // unset shows as off, not as "unset" 2
  EXPECT_EQ(v.mailWaveFile, "");
  EXPECT_EQ(v.destWave, 1);
  EXPECT_EQ(v.destWaveFile, "C:\\ding.wav");
  EXPECT_EQ(v.modem.use, 1);
  EXPECT_EQ(v.modem.port, 3);
  EXPECT_EQ(v.modem.type, 0);
  EXPECT_EQ(v.modem.bps, 7);

  // The application state still names the user, so an empty name after this change shows that
  // autoLoginName follows NameNumber in the local file.
  test::WriteFileText(LocalFile(), "[Environment]\r\nNameNumber=0\r\n");
  EXPECT_EQ(Load().autoLoginName, "");
}

TEST_F(EnvironmentSettingsTest, SaveWritesEveryKeyAndKeepsTheRest) {
  // Version, NameNumber, the note line, BordType and the Chat section are not settings edited
  // here; they are planted to prove that a save leaves them alone.
  test::WriteFileText(LocalFile(),
                      "[Environment]\r\nVersion=0.28\r\nNameNumber=5\r\nAutoLogin=1\r\n; note\r\n");
  test::WriteFileText(UserFile(), "[Environment]\r\nBordType=3\r\n[Chat]\r\nLeft=10\r\n");
  EnvironmentSettings v = Load();
  v.title = test::Sjis("営業部");
  v.autoLogin = 0;
  v.windowPos = 0;
  v.mailPopup = 0;
  v.mailSend = 1;
  v.loginCheck = 1;
  v.bbsCheck = 0;
  v.execCheck = 5;  // any non-zero is "on"
  v.fortune = 1;
  v.minimize = 1;
  v.confidentialColor = 1;
  v.rclk = 7;
  // These four texts must reach the file exactly as typed, leading space included, while the live
  // settings get the number at their start: " 15" gives 15, "12x" gives 12 and "-3" stays -3.
  v.mailCheckSec = " 15";
  v.msgCheckSec = "abc";
  v.chatCheckSec = "-3";
  v.bbsCheckSec = "12x";
  v.mailWave = 1;
  v.mailWaveFile = "/snd/mail.wav";
  v.destWave = 0;
  v.destWaveFile = "";
  v.modem = {1, 2, 1, 8, {}};
  ASSERT_TRUE(Save(v));

  // AutoLogin changes in place, before the note, while keys the section lacked are added at its
  // end and a missing section follows after a blank line. ExecCheck was 5 and is stored as 1.
  EXPECT_EQ(test::ReadText(LocalFile()),
            "[Environment]\r\nVersion=0.28\r\nNameNumber=5\r\nAutoLogin=0\r\n; note\r\nNetDir=" +
                (tmp / "net") + "\r\nExecCheck=1\r\n\r\n[Modem]\r\nUse=1\r\nPort=2\r\nType=1\r\nBps=8\r\n");
  // The new keys must land inside Environment, ahead of Chat, and not at the end of the file.
  // Reminder is written as 0 although this test never sets it.
  EXPECT_EQ(test::ReadText(UserFile()),
            "[Environment]\r\nBordType=3\r\nTitle=" + test::Sjis("営業部") +
                "\r\nWindowPos=0\r\nMailPopup=0\r\nMailSend=1\r\nLoginCheck=1\r\n"
                "BbsCheck=0\r\nFortune=1\r\nMinimize=1\r\nConfidentialColor=1\r\n"
                "Rclk=7\r\nMailCheckSec= 15\r\nMsgCheckSec=abc\r\n"
                "ChatCheckSec=-3\r\nBbsCheckSec=12x\r\n[Chat]\r\nLeft=10\r\n\r\n"
                "[Schedule]\r\nReminder=0\r\n\r\n[Wave]\r\nMailWave=1\r\nMailWaveFile=/snd/mail.wav\r\n"
                "DestWave=0\r\nDestWaveFile=\r\n");

  const Settings& s = app.settings;
  EXPECT_EQ(s.String(setting::kTitle), test::Sjis("営業部"));
  EXPECT_EQ(s.Int(setting::kAutoLogin), 0);
  EXPECT_EQ(s.Int(setting::kWindowPos), 0);
  EXPECT_EQ(s.Int(setting::kMailPopup), 0);
  EXPECT_EQ(s.Int(setting::kMailSend), 1);
  EXPECT_EQ(s.Int(setting::kLoginCheck), 1);
  EXPECT_EQ(s.Int(setting::kBbsCheck), 1);  // read only at start
  EXPECT_EQ(s.Int(setting::kExecCheck), 1);
  EXPECT_EQ(s.Int(setting::kFortune), 1);
  EXPECT_EQ(s.Int(setting::kMinimize), 1);
  EXPECT_EQ(s.Int(setting::kConfidentialColor), 1);
  EXPECT_EQ(s.Int(setting::kRclk), 7);
  EXPECT_EQ(s.Int(setting::kMailCheckSec), 15);
  EXPECT_EQ(s.Int(setting::kMsgCheckSec), 0);  // no digits: polling off
  EXPECT_EQ(s.Int(setting::kChatCheckSec), -3);
  EXPECT_EQ(s.Int(setting::kBbsCheckSec), 12);
  EXPECT_EQ(s.Int(setting::kMailWave), 1);
  EXPECT_EQ(s.String(setting::kMailWaveFile), "/snd/mail.wav");
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(EnvironmentSettingsTest, SaveBoundsTitleAndRclk) {
  app.settings.Set(setting::kRclk, 3);
  EnvironmentSettings v = Load();
  // Nineteen digits and one two-byte character make 21 bytes. Cutting at 20 would leave half a
  // character, so the whole of it is removed and 19 bytes remain.
  v.title = "1234567890123456789" + test::Sjis("表");  // 21 bytes: the last character goes
  // The previous test saves 7 successfully; 8 is refused without failing the save, and the earlier
  // 3 stays both live and in the file.
  v.rclk = 8;
  ASSERT_TRUE(Save(v));
  EXPECT_EQ(app.settings.String(setting::kTitle), "1234567890123456789");
  EXPECT_EQ(app.settings.Int(setting::kRclk), 3);
  // Searching on through the line end to the next key proves that no stray byte of the dropped
  // character follows the title.
  EXPECT_NE(test::ReadText(UserFile()).find("Title=1234567890123456789\r\nWindowPos"), std::string::npos);
  EXPECT_NE(test::ReadText(UserFile()).find("Rclk=3\r\n"), std::string::npos);
}

TEST_F(EnvironmentSettingsTest, UnsetModemIsWrittenBackAsRead) {
  // Neither ini file exists yet, so the modem values load as 0 and must be written out as explicit
  // zeros.
  ASSERT_TRUE(Save(Load()));
  EXPECT_NE(test::ReadText(LocalFile()).find("[Modem]\r\nUse=0\r\nPort=0\r\nType=0\r\nBps=0\r\n"),
            std::string::npos);
}

TEST_F(EnvironmentSettingsTest, MissingMailboxDirectoryIsCreatedSoNothingIsLost) {
  app.userNumber = 7;
  app.userNumberText = "007";
  EnvironmentSettings v = Load();
  v.title = "new";
  // The list is set by hand, so this save has both an ini file and a display list to put into the
  // new directory.
  v.displayList = {MakeUserRecord(test::Sjis("鈴木"), 7)};
  ASSERT_TRUE(Save(v));
  EXPECT_NE(test::ReadText(tmp / "net/007/yra.ini").find("Title=new\r\n"), std::string::npos);
  EXPECT_EQ(test::ReadFileBytes(tmp / "net/007/regist.yra"),
            Records({test::UserRecordBytes(test::Sjis("鈴木"), "007", 7)}));
}

TEST_F(EnvironmentSettingsTest, DisplayOrderSplitsRegistryAndDisplayList) {
  // 高橋 is shown; 田中 has left the registry but stays on the list.
  test::WriteFileBytes(DisplayListFile(), Records({test::UserRecordBytes(test::Sjis("高橋"), "012", 12),
                                                   test::UserRecordBytes(test::Sjis("田中"), "003", 3)}));
  const EnvironmentSettings v = Load();
  // The registry holds 005, 007 and 012. Since 012 is already on the display list, only the other
  // two are offered as registered, in registry order.
  ASSERT_EQ(v.registered.size(), 2u);
  EXPECT_EQ(DisplayLine(v.registered[0]), test::Sjis("佐藤") + "\t005");
  EXPECT_EQ(DisplayLine(v.registered[1]), test::Sjis("鈴木") + "\t007");
  ASSERT_EQ(v.displayList.size(), 2u);
  EXPECT_EQ(DisplayLine(v.displayList[0]), test::Sjis("高橋") + "\t012");
  EXPECT_EQ(DisplayLine(v.displayList[1]), test::Sjis("田中") + "\t003");

  // Written again as it stands, login names dropped.
  EnvironmentSettings edited = v;
  // Moves 005 from the registered side into the middle of the list; the order of this vector
  // becomes the order of records in the file.
  edited.displayList = {v.displayList[1], v.registered[0], v.displayList[0]};
  ASSERT_TRUE(Save(edited));
  EXPECT_EQ(test::ReadFileBytes(DisplayListFile()),
            Records({test::UserRecordBytes(test::Sjis("田中"), "003", 3),
                     test::UserRecordBytes(test::Sjis("佐藤"), "005", 5),
                     test::UserRecordBytes(test::Sjis("高橋"), "012", 12)}));
}

TEST_F(EnvironmentSettingsTest, EmptyDisplayListLeavesAnEmptyFile) {
  test::WriteFileBytes(DisplayListFile(), Records({test::UserRecordBytes(test::Sjis("高橋"), "012", 12)}));
  EnvironmentSettings v = Load();
  v.displayList.clear();
  ASSERT_TRUE(Save(v));
  // An emptied list must leave a file of zero bytes: neither a deleted file nor the old record
  // still in place.
  ASSERT_TRUE(test::PathExists(DisplayListFile()));
  EXPECT_TRUE(test::ReadFileBytes(DisplayListFile()).empty());
}

TEST_F(EnvironmentSettingsTest, UnreadableRegistryShowsItsPath) {
  std::remove((tmp / "net/regist.yra").c_str());
  test::WriteFileBytes(DisplayListFile(), Records({test::UserRecordBytes(test::Sjis("高橋"), "012", 12)}));
  const EnvironmentSettings v = Load();
  // A missing registry is reported once by its path, yet loading goes on and the display list is
  // still filled.
  EXPECT_EQ(prompt.messages, std::vector<std::string>{tmp / "net/regist.yra"});
  EXPECT_TRUE(v.registered.empty());
  EXPECT_EQ(v.displayList.size(), 1u);
}

TEST_F(EnvironmentSettingsTest, DisplayListThatCannotBeWrittenKeepsTheOldOne) {
  const auto old = Records({test::UserRecordBytes(test::Sjis("高橋"), "012", 12)});
  test::WriteFileBytes(DisplayListFile(), old);
  test::FaultEnv env;
  // Only renames onto a name ending in regist.yra fail, so the user's ini file can still be saved
  // through the same directory.
  env.renameFault = [](const std::string& to) { return to.ends_with("regist.yra") ? EIO : 0; };
  SharedDir faultyNet{env, prompt, tmp / "net"};
  EnvironmentSettings v = LoadEnvironmentSettings(app, config, faultyNet);
  v.title = "kept";
  v.displayList.clear();
  // A false result does not mean that nothing was saved: the old display list survives byte for
  // byte, but the new title is already in the ini file.
  EXPECT_FALSE(SaveEnvironmentSettings(app, config, faultyNet, v));
  EXPECT_EQ(prompt.messages, std::vector<std::string>{"regist error"});
  EXPECT_EQ(test::ReadFileBytes(DisplayListFile()), old);
  EXPECT_NE(test::ReadText(UserFile()).find("Title=kept\r\n"), std::string::npos);
}

TEST(DisplayListRecordTest, SplitsAtTheFirstTab) {
  // The text after the first tab is kept unchanged even when it gives no usable number. "12x"
  // counts as 12, while "abc", "-05" and "b\t003" give 0; a line without a tab is all name.
  struct Case {
    std::string line, name, numberText;
    int number;
  } cases[] = {
      {"Sato\t005", "Sato", "005", 5}, {"Sato\t999", "Sato", "999", 999}, {"Sato\t12x", "Sato", "12x", 12},
      {"Sato\tabc", "Sato", "abc", 0}, {"Sato\t-05", "Sato", "-05", 0},   {"Sato", "Sato", "", 0},
      {"a\tb\t003", "a", "b\t003", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const UserRecord r = DisplayListRecord(c.line);
    EXPECT_EQ(r.name, c.name);
    EXPECT_EQ(r.numberText, c.numberText);
    EXPECT_EQ(r.number, c.number);
    // A display line carries no login name, so the record built from it must leave that field
    // empty.
    EXPECT_EQ(r.login, "");
  }
}
