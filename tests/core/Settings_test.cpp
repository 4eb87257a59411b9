/*
 * Checks how settings are read from and written to two ini files: one in the machine's config
 * directory, and one in the user's numbered folder below the network directory. The tests on
 * loading write the files by hand, run LoadLocalSettings or LoadUserSettings, then compare the
 * AppState in memory and often the exact text left on disk. The local load supplies the network
 * root and the user number that the per-user load needs; the second fixture sets both by hand
 * instead. The remaining tests cover the settings file name, the config directory lookup, the
 * fortune table and the check of the network path.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "app/ProgramSettings.h"
#include "platform/Cp932.h"
#include "settings/LocalSettings.h"
#include "settings/NetworkDrive.h"
#include "settings/UserSettings.h"
#include "users/UserRecord.h"

using namespace yoriai;

namespace {

// A registry record written from the USERREC layout.
test::Bytes UserRec(const std::string& sjisName, int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", number);
  // Number 5 puts the text "005" at offset 21 and the binary value 5 at offset 26 of a 64-byte
  // record. Records of this size are appended back to back to make the registry file.
  return test::Bytes(64).Text(0, sjisName).Text(21, text).U16(26, uint16_t(number));
}

// A machine (config directory) and an office (network directory).
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only folder 005 is made on the network side, so any other user number meets a missing
    // mailbox unless the test creates one.
    test::MakeDirs(tmp / "config");
    test::MakeDirs(tmp / "net/005");
  }
  // The file name is read from app at each call, so a test that changes it gets the new path from
  // then on.
  std::string LocalFile() const { return tmp / ("config/" + app.settingsFileName); }
  std::string UserFile(const std::string& user = "005") const {
    return tmp / ("net/" + user + "/" + app.settingsFileName);
  }
  // Loads into the fixture's own app, so a second call in the same test starts from the values the
  // first one left.
  void Load() { LoadLocalSettings(app, kRoomSettings, config, net); }

  // Declared before config, whose path is built from it: members are initialised in declaration
  // order.
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir config{DefaultEnv(), prompt, tmp / "config"};
  // Starts without a root; the local load points it at the NetDir it reads.
  SharedDir net{DefaultEnv(), prompt, ""};
  AppState app;
};

}  // namespace

TEST_F(SettingsTest, FirstRunWritesNothing) {
  // Set to 0 beforehand, so that the 1 expected below proves the load assigned it and did not just
  // leave it alone.
  app.settings.Set(setting::kAutoLogin, 0);
  Load();
  EXPECT_EQ(app.versionText, "0.00");
  EXPECT_EQ(app.settings.Int(setting::kAutoLogin), 1);
  EXPECT_EQ(app.userNumber, 0);
  EXPECT_FALSE(test::PathExists(LocalFile()));

  // A file that exists but says 0.00 is still a first run: its NetDir and AutoLogin=0 are ignored,
  // and 0.28 is not stamped into it.
  test::WriteFileText(LocalFile(),
                      "[Environment]\nVersion=0.00\nNetDir=" + (tmp / "net") + "\nAutoLogin=0\n");
  Load();
  EXPECT_EQ(app.settings.Int(setting::kAutoLogin), 1);
  EXPECT_TRUE(app.netDir.empty());
  EXPECT_EQ(test::ReadText(LocalFile()).find("0.28"), std::string::npos);
}

TEST_F(SettingsTest, RegisteredVersionMovesExecCheckToLocal) {
  test::WriteFileText(
      LocalFile(), "[Environment]\nVersion=0.14\nNetDir=" + (tmp / "net") + "\nNameNumber=5\nAutoLogin=0\n");
  test::WriteFileText(UserFile(), "[Environment]\nExecCheck=1\nTitle=mine\n");
  Load();
  // The state in memory keeps the version found in the file, while the file itself is already
  // stamped 0.28 by the same load.
  EXPECT_EQ(app.versionText, "0.14");
  EXPECT_EQ(app.netDir, tmp / "net");
  EXPECT_EQ(net.root(), tmp / "net");
  EXPECT_EQ(app.userNumber, 5);
  EXPECT_EQ(app.userNumberText, "005");
  EXPECT_EQ(app.settings.Int(setting::kAutoLogin), 0);
  EXPECT_EQ(app.settings.Int(setting::kExecCheck), 1);
  // Removing the key rewrote the file, which turned its \n line ends into \r\n. A file nobody
  // wrote to keeps its bare \n, and other tests use that to prove it was left alone.
  EXPECT_EQ(test::ReadText(UserFile()), "[Environment]\r\nTitle=mine\r\n");
  Profile local(config, LocalFile());
  EXPECT_EQ(local.GetInt("Environment", "ExecCheck", 0), 1);
  EXPECT_EQ(local.GetString("Environment", "Version", "", 5), "0.28");
}

TEST_F(SettingsTest, RegisteredVersionKeepsLocalExecCheckWhenUserFileHasNone) {
  // The settings dialog right after registration wrote it locally.
  test::WriteFileText(
      LocalFile(), "[Environment]\nVersion=0.14\nNetDir=" + (tmp / "net") + "\nNameNumber=5\nExecCheck=1\n");
  // No user file was written, so there is nothing to move; the absent key must not replace the
  // local 1 with a 0.
  Load();
  EXPECT_EQ(app.settings.Int(setting::kExecCheck), 1);
  EXPECT_EQ(Profile(config, LocalFile()).GetInt("Environment", "ExecCheck", 0), 1);
}

TEST_F(SettingsTest, OldVersionMovesUserKeysOutOfLocalFile) {
  // At 0.10 the user's own keys still sit in the local file and have to move to the mailbox.
  // Rclk=3x shows that a number is read up to the first character that is not a digit, so 3
  // arrives there.
  test::WriteFileText(LocalFile(),
                      "[Environment]\n"
                      "Version=0.10\n"
                      "NetDir=" +
                          (tmp / "net") +
                          "\n"
                          "NameNumber=5\n"
                          "Title=" +
                          test::Sjis("営業部") +
                          "\n"
                          "Name=" +
                          test::Sjis("山田") +
                          "\n"
                          "Animation=0\n"
                          "Wave=1\n"
                          "MailPopup=0\n"
                          "MailSend=1\n"
                          "LoginCheck=1\n"
                          "Rclk=3x\n"
                          "[Modem]\n"
                          "Use=1\n");
  // WindowPos is not in the local file: the user's own value must stay.
  test::WriteFileText(UserFile(), "[Environment]\nWindowPos=0\nMailCheckSec=30\n");
  Load();
  Profile user(net, UserFile());
  EXPECT_EQ(user.GetString("Environment", "Title", "", 21), test::Sjis("営業部"));
  struct {
    const char* key;
    int value;
  } expected[] = {{"WindowPos", 0}, {"Animation", 0},  {"Wave", 1}, {"MailPopup", 0},
                  {"MailSend", 1},  {"LoginCheck", 1}, {"Rclk", 3}, {"MailCheckSec", 30}};
  // The default of -1 marks a missing key; with 0 a key that never arrived would pass for
  // Animation or MailPopup.
  for (const auto& e : expected) EXPECT_EQ(user.GetInt("Environment", e.key, -1), e.value) << e.key;
  // The moved keys are gone and the [Modem] section is kept. AutoLogin was not in the input, so
  // the load itself wrote its value out.
  EXPECT_EQ(test::ReadText(LocalFile()),
            "[Environment]\r\n"
            "Version=0.28\r\n"
            "NetDir=" +
                (tmp / "net") +
                "\r\n"
                "NameNumber=5\r\n"
                "AutoLogin=1\r\n"
                "[Modem]\r\n"
                "Use=1\r\n");
}

TEST_F(SettingsTest, OldVersionKeepsLocalKeysWhenMailboxIsMissing) {
  // User 7 has no folder, so the keys have nowhere to go. Dropping them or stamping the new
  // version now would lose them, so the file must stay the same byte for byte.
  const std::string before =
      "[Environment]\nVersion=0.10\nNetDir=" + (tmp / "net") + "\nNameNumber=7\nTitle=t\nWave=1\n";
  test::WriteFileText(LocalFile(), before);
  Load();
  EXPECT_EQ(test::ReadText(LocalFile()), before);  // tried again at the next start
  EXPECT_FALSE(test::PathExists(tmp / "net/007"));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SettingsTest, SharedPcKeepsItsKeysLocalAndIsUpgradedOnce) {
  // User number 0 has no mailbox, so neither move applies: not that of the user keys from 0.10,
  // nor that of ExecCheck from 0.14. Only the version line changes.
  for (const char* version : {"0.10", "0.14"}) {
    // Written with \r\n from the start, so that the whole file can be compared after a rewrite.
    const std::string keys =
        "NetDir=" + (tmp / "net") + "\r\nNameNumber=0\r\nAutoLogin=0\r\nTitle=t\r\nWave=1\r\n";
    test::WriteFileText(LocalFile(), std::string("[Environment]\r\nVersion=") + version + "\r\n" + keys);
    Load();
    EXPECT_EQ(app.versionText, version);
    EXPECT_EQ(test::ReadText(LocalFile()), "[Environment]\r\nVersion=0.28\r\n" + keys) << version;
    EXPECT_FALSE(test::PathExists(tmp / "net/000")) << version;
  }
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SettingsTest, CurrentVersionsOnlyStampVersion) {
  // 0.17 and 0.21 are lower than 0.28 and yet start no move: Title stays in the local file and
  // ExecCheck in the user's.
  for (const char* version : {"0.28", "0.17", "0.21"}) {
    test::WriteFileText(LocalFile(), std::string("[Environment]\nVersion=") + version +
                                         "\nNetDir=" + (tmp / "net") + "\nNameNumber=5\nTitle=t\n");
    test::WriteFileText(UserFile(), "[Environment]\nExecCheck=1\n");
    Load();
    EXPECT_EQ(app.versionText, version);
    Profile local(config, LocalFile());
    EXPECT_EQ(local.GetString("Environment", "Version", "", 5), "0.28");
    EXPECT_EQ(local.GetString("Environment", "Title", "", 21), "t") << version;
    EXPECT_EQ(test::ReadText(UserFile()), "[Environment]\nExecCheck=1\n") << version;
  }
}

TEST_F(SettingsTest, LockWaitAndUserNumberAreBounded) {
  // The lock wait is clamped to 0 through 60000 and is 3000 when absent. A user number out of
  // range is not clamped but becomes 0: 1000 would need a fourth digit, and -3 ends the same way.
  struct Case {
    const char* lines;
    int lockWait;
    int user;
  } cases[] = {
      {"LockWaitMs=500\nNameNumber=12\n", 500, 12},
      {"", 3000, 0},
      {"LockWaitMs=-1\nNameNumber=-3\n", 0, 0},
      {"LockWaitMs=999999999\nNameNumber=1000\n", 60000, 0},
  };
  for (const auto& c : cases) {
    test::WriteFileText(LocalFile(), std::string("[Environment]\nVersion=0.28\n") + c.lines);
    // A new state for each case keeps an earlier user number from hiding a missed assignment. net
    // is shared, so the empty case also proves that the 500 before it is reset to 3000.
    AppState fresh;
    LoadLocalSettings(fresh, kRoomSettings, config, net);
    EXPECT_EQ(net.options().lockWaitMs, c.lockWait) << c.lines;
    EXPECT_EQ(fresh.userNumber, c.user) << c.lines;
    EXPECT_EQ(fresh.userNumberText, UserNumberText(c.user)) << c.lines;
  }
}

TEST_F(SettingsTest, NewMachineHasNoConfigDirectoryUntilMade) {
  SharedDir fresh(DefaultEnv(), prompt, tmp / "home/.config/yoriai");
  LoadLocalSettings(app, kRoomSettings, fresh, net);  // first run: nothing written, nothing created
  EXPECT_FALSE(test::PathExists(tmp / "home"));
  // Built while the directory is still missing; the same object must work once the directory has
  // been made.
  Profile local = LocalProfile(fresh, app);
  EXPECT_FALSE(local.WriteString("Environment", "Version", "0.14").ok());
  ASSERT_TRUE(MakeConfigDirectory(fresh).ok());
  // The second call finds the directory in place and must still report success.
  ASSERT_TRUE(MakeConfigDirectory(fresh).ok());
  ASSERT_TRUE(local.WriteString("Environment", "Version", "0.14").ok());
  EXPECT_EQ(test::ReadText(tmp / "home/.config/yoriai/yra.ini"), "[Environment]\r\nVersion=0.14\r\n");
}

TEST_F(SettingsTest, OtherSettingsFileNameIsUsedForBothFiles) {
  auto name = SettingsFileNameFromCommandLine("office.ini");
  ASSERT_TRUE(name);
  // Both paths depend on this field, so it has to be set before LocalFile() or UserFile() is used.
  app.settingsFileName = *name;
  test::WriteFileText(LocalFile(),
                      "[Environment]\nVersion=0.28\nNetDir=" + (tmp / "net") + "\nNameNumber=5\n");
  // A decoy under the default name: reading it would give 1 instead of 45.
  test::WriteFileText(tmp / "net/005/yra.ini", "[Environment]\nMailCheckSec=1\n");
  test::WriteFileText(UserFile(), "[Environment]\nMailCheckSec=45\n");
  Load();
  EXPECT_EQ(app.userNumber, 5);
  LoadUserSettings(app, kRoomSettings, net, prompt, 0, 0);
  EXPECT_EQ(app.settings.Int(setting::kMailCheckSec), 45);
  EXPECT_EQ(UserFile(), tmp / "net/005/office.ini");
}

TEST(SettingsFileName, CommandLineNamesOnlyBareFiles) {
  EXPECT_EQ(SettingsFileNameFromCommandLine(""), "yra.ini");
  EXPECT_EQ(SettingsFileNameFromCommandLine("Office.INI"), "Office.INI");
  // A backslash counts as a separator as well as a slash, and the two dot names are refused
  // although they contain neither.
  for (const char* bad : {".", "..", "../yra.ini", "a/b.ini", "..\\yra.ini", "/etc/passwd"}) {
    EXPECT_FALSE(SettingsFileNameFromCommandLine(bad)) << bad;
    EXPECT_FALSE(IsBareFileName(bad)) << bad;
  }
}

TEST(SettingsFileName, ConfigDirectoryFollowsXdg) {
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  // Copied at once, because a later setenv may invalidate what getenv returned. After that the
  // pointers serve only to tell whether the variable was set.
  const std::string keepXdg = savedXdg ? savedXdg : "";
  const char* savedHome = std::getenv("HOME");
  const std::string keepHome = savedHome ? savedHome : "";
  setenv("HOME", "/home/taro", 1);
  // A trailing slash is not doubled. An empty, relative or unset XDG_CONFIG_HOME falls back to
  // .config below HOME.
  struct {
    const char* xdg;
    const char* dir;
  } cases[] = {{"/xdg/conf", "/xdg/conf/yoriai"},
               {"/xdg/conf/", "/xdg/conf/yoriai"},
               {"", "/home/taro/.config/yoriai"},
               {"relative/conf", "/home/taro/.config/yoriai"},
               {nullptr, "/home/taro/.config/yoriai"}};
  for (const auto& c : cases) {
    if (c.xdg)
      setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ConfigDirectory(), c.dir) << (c.xdg ? c.xdg : "(unset)");
  }
  // Depends on the last case having left XDG_CONFIG_HOME unset; a case with an absolute path added
  // at the end would change this result.
  EXPECT_EQ(LocalSettingsPath("yra.ini"), "/home/taro/.config/yoriai/yra.ini");
  if (savedXdg)
    setenv("XDG_CONFIG_HOME", keepXdg.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  if (savedHome) setenv("HOME", keepHome.c_str(), 1);
}

// ---- per-user settings ---------------------------------------------------------

namespace {

// Starts from the state a finished local load would leave for user 5. Users 5 and 6 are
// registered, but only 5 has a folder.
class UserSettingsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    net.SetRoot(tmp / "net");
    app.userNumber = 5;
    app.userNumberText = "005";
    test::WriteFileBytes(tmp / "net/regist.yra",
                         UserRec(test::Sjis("山田"), 5).Append(UserRec(test::Sjis("佐藤"), 6)).data());
  }
  // Local noon of the given day.
  static time_t Day(int year, int month, int day) {
    tm t{};
    // tm counts years from 1900 and months from 0, so 2026, 3, 15 is stored as 126, 2, 15.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // Noon leaves room to add an hour and remain on the same date.
    t.tm_hour = 12;
    // A negative value lets mktime work out whether summer time applies.
    t.tm_isdst = -1;
    return mktime(&t);
  }
  void LoadUser(time_t start, uint32_t seed = 7) {
    LoadUserSettings(app, kRoomSettings, net, prompt, start, seed);
  }
};

}  // namespace

TEST_F(UserSettingsTest, ReadsEveryKeyWithDefaults) {
  test::WriteFileText(UserFile(),
                      "[Environment]\nTitle=" + test::Sjis("総務部の予定表ですよね") +
                          "\nMailCheckSec=abc\nBordType=1\nRclk=7\n[Wave]\nMailWave=0\nDestWave=1\n"
                          "MailWaveFile=/snd/mail.wav\n");
  LoadUser(Day(2026, 3, 15));
  const Settings& s = app.settings;
  // Eleven two-byte characters make 22 bytes; the cut at 20 keeps ten whole characters.
  EXPECT_EQ(s.String(setting::kTitle), test::Sjis("総務部の予定表ですよね").substr(0, 20));
  // A value without digits ends as 20, not as 0.
  EXPECT_EQ(s.Int(setting::kMailCheckSec), 20);
  EXPECT_EQ(s.Int(setting::kBordType), 1);
  EXPECT_EQ(s.Int(setting::kRclk), 7);
  // This key and the next four are not in the file, so their defaults are expected.
  EXPECT_EQ(s.Int(setting::kWindowPos), 1);
  EXPECT_EQ(s.Int(setting::kMailPopup), 1);
  EXPECT_EQ(s.Int(setting::kMsgCheckSec), 1);
  EXPECT_EQ(s.Int(setting::kBbsCheckSec), 360);
  EXPECT_EQ(s.Int(setting::kBbsCheck), 1);
  EXPECT_EQ(s.Int(setting::kMailWave), 0);
  EXPECT_EQ(s.Int(setting::kDestWave), 1);
  EXPECT_EQ(s.String(setting::kMailWaveFile), "/snd/mail.wav");
  EXPECT_EQ(app.userName, test::Sjis("山田"));
  EXPECT_EQ(app.password.kind, PasswordCheck::Kind::kEmpty);
  EXPECT_TRUE(prompt.messages.empty());  // Fortune is off by default
}

TEST_F(UserSettingsTest, UnsetSoundSwitchesTakeWaveOnce) {
  // The missing MailWave and the 2 in DestWave are both treated as unset: each takes Wave's 1, in
  // memory and in the file.
  test::WriteFileText(UserFile(), "[Environment]\nWave=1\n[Wave]\nDestWave=2\n");
  LoadUser(Day(2026, 3, 15));
  EXPECT_EQ(app.settings.Int(setting::kMailWave), 1);
  EXPECT_EQ(app.settings.Int(setting::kDestWave), 1);
  Profile user(net, UserFile());
  EXPECT_EQ(user.GetInt("Wave", "MailWave", -1), 1);
  EXPECT_EQ(user.GetInt("Wave", "DestWave", -1), 1);
  // Later reads keep the written value even when Wave changes.
  ASSERT_TRUE(user.WriteInt("Environment", "Wave", 0).ok());
  LoadUser(Day(2026, 3, 15));
  EXPECT_EQ(app.settings.Int(setting::kMailWave), 1);
}

TEST_F(UserSettingsTest, MissingMailboxAndUnknownUserStillLoad) {
  // User 9 is neither registered nor has a folder; the load must fall back in memory and create
  // nothing.
  app.userNumber = 9;
  app.userNumberText = "009";
  LoadUser(Day(2026, 3, 15));
  EXPECT_EQ(app.settings.Int(setting::kMailWave), 0);  // Wave's default, held in memory
  EXPECT_TRUE(app.userName.empty());
  EXPECT_FALSE(test::PathExists(tmp / "net/009"));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(UserSettingsTest, FortuneOncePerDayPerUser) {
  test::WriteFileText(UserFile(), "[Environment]\nFortune=1\n");
  const time_t day = Day(2026, 3, 15);
  LoadUser(day, 1234);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0], FortuneText(PickFortune(1234)));
  // The stamp is the year counted from 1900, then month and day in two digits each: 126, 03 and
  // 15.
  EXPECT_EQ(Profile(net, UserFile()).GetString("Environment", "AccessDate", "", 16), "1260315");

  // An hour past noon gives the same stamp, so no second message appears.
  LoadUser(day + 3600);  // logging in again the same day
  EXPECT_EQ(prompt.messages.size(), 1u);

  test::MakeDirs(tmp / "net/006");
  test::WriteFileText(UserFile("006"), "[Environment]\nFortune=1\n");
  app.userNumber = 6;
  app.userNumberText = "006";
  // The stamp is kept in each user's own file, so user 5's visit does not use up user 6's message
  // for the day.
  LoadUser(day);
  EXPECT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(app.userName, test::Sjis("佐藤"));

  app.userNumber = 5;
  app.userNumberText = "005";
  LoadUser(Day(2026, 3, 16));
  EXPECT_EQ(prompt.messages.size(), 3u);
}

TEST_F(UserSettingsTest, FortuneOffLeavesAccessDate) {
  // Both sound switches are set, so the load has no reason to write them back and the file can be
  // compared unchanged, line ends included.
  test::WriteFileText(UserFile(),
                      "[Environment]\nFortune=0\nAccessDate=000000\n[Wave]\nMailWave=0\nDestWave=0\n");
  LoadUser(Day(2026, 3, 15));
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_EQ(test::ReadText(UserFile()),
            "[Environment]\nFortune=0\nAccessDate=000000\n[Wave]\nMailWave=0\nDestWave=0\n");
}

TEST(Fortune, PicksEveryTextOfTheTable) {
  std::set<int> seen;
  // Enough seeds for each number from 1 to kFortuneCount to turn up at least once; the set then
  // has exactly that size.
  for (uint32_t seed = 0; seed < 5000; ++seed) {
    int n = PickFortune(seed);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, kFortuneCount);
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), size_t(kFortuneCount));
  EXPECT_EQ(FortuneText(1), "今日のラッキーカラーは黄色");
  EXPECT_EQ(FortuneText(41), "パソコンばかりしないで映画でも観よう");
  for (int n = 1; n <= kFortuneCount; ++n) {
    // Measured after conversion because the sizes differ: a kana takes three bytes in UTF-8 but
    // two in Shift_JIS.
    auto sjis = Utf8ToSjis(FortuneText(n));
    ASSERT_TRUE(sjis) << n;
    EXPECT_LT(sjis->size(), 128u) << n;  // fits the string buffer
  }
  // 0 and 42 are out of range and give an empty text instead of an access outside the table.
  EXPECT_TRUE(FortuneText(0).empty());
  EXPECT_TRUE(FortuneText(42).empty());
}

TEST(NetworkDrive, ExistingDirectoryOnly) {
  test::TempDir tmp;
  test::WriteFileText(tmp / "file", "x");
  EXPECT_EQ(CheckNetworkDrive(DefaultEnv(), ""), kDriveNone);
  EXPECT_EQ(CheckNetworkDrive(DefaultEnv(), tmp / "missing"), kDriveNone);
  EXPECT_EQ(CheckNetworkDrive(DefaultEnv(), tmp / "file"), kDriveNone);
  EXPECT_NE(CheckNetworkDrive(DefaultEnv(), tmp.path()), kDriveNone);
  EXPECT_NE(CheckNetworkDrive(DefaultEnv(), tmp.path() + "/"), kDriveNone);
  EXPECT_NE(CheckNetworkDrive(DefaultEnv(), tmp.path() + "\\"), kDriveNone);
  // Without its backslash this path names a plain file, which must still be refused.
  EXPECT_EQ(CheckNetworkDrive(DefaultEnv(), tmp / "file\\"), kDriveNone);
  EXPECT_STREQ(
      kDriveMessage,
      "ネットワークに接続されていますか？\nドライブが認識できません。\n確認して起動しなおして下さい。");
}
