// Registration from the name list, self-registration and shared-PC mode:
// the shared files they change, the local settings they write, and what
// stays untouched when they fail.
#include "settings/Registration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <atomic>
#include <functional>
#include <thread>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "UserRecordBytes.h"
#include "store/Profile.h"

using namespace yoriai;
using test::Sjis;

namespace {

void SetMTime(const std::string& path, time_t when) {
  struct utimbuf t {
    when, when
  };
  ASSERT_EQ(utime(path.c_str(), &t), 0);
}

// config stands for the machine's own settings directory and net for the shared one. Both use the
// same env and prompt, so a fault can hit either, and their messages end up in one list.
class RegistrationTest : public ::testing::Test {
 protected:
  RegistrationTest() { test::MakeDirs(office); }

  // A list file; the config directory does not exist yet, as on a new machine.
  NameList WriteList(const std::string& bytes) {
    test::WriteFileText(office + "/regist.txt", bytes);
    NameList list;
    EXPECT_TRUE(LoadNameList(net, list).ok());
    return list;
  }
  // The default "-" marks a key that was never written, which a test must tell from one written as
  // 0 or left empty.
  std::string Local(const char* key) const {
    return Profile(config, tmp / "config/yoriai/yra.ini").GetString("Environment", key, "-", 256);
  }
  // The table holds one byte per number, indexed by the number itself, and 1 means taken. A table
  // too short to reach the number counts as not taken.
  bool Taken(int number) const {
    auto table = test::ReadFileBytes(office + "/count.yra");
    return table.size() > size_t(number) && table[size_t(number)] == 1;
  }

  test::TempDir tmp;
  std::string office = tmp / "office";
  test::FaultEnv env;
  test::RecordingPrompt prompt;
  SharedDir config{env, prompt, tmp / "config/yoriai"};
  SharedDir net{env, prompt, office};
  AppState app;
};

TEST_F(RegistrationTest, NameFromTheListBecomesTheMachinesUser) {
  NameList list = WriteList(Sjis("田中\r\n伊藤\r\n佐藤\r\n"));
  ASSERT_TRUE(SetNetworkDirectory(app, config, net, office).ok());
  // Index 1 picks the second name. With no table yet, the first number drawn is 1, which shows up
  // as the mark in count.yra, the directory 001, the user record and NameNumber.
  ASSERT_TRUE(RegisterFromNameList(app, config, net, list, 1));

  EXPECT_EQ(test::ReadText(office + "/regist.txt"), Sjis("田中\r\n佐藤\r\n"));
  EXPECT_EQ(test::ReadFileBytes(office + "/regist.yra"),
            test::UserRecordBytes(Sjis("伊藤"), "001", 1).data());
  EXPECT_TRUE(Taken(1));
  EXPECT_TRUE(test::PathExists(office + "/001"));
  EXPECT_EQ(Local("NetDir"), office);
  EXPECT_EQ(Local("NameNumber"), "1");
  EXPECT_EQ(Local("Version"), "0.14");
  EXPECT_EQ(app.userName, Sjis("伊藤"));
  EXPECT_EQ(app.userNumber, 1);
  EXPECT_EQ(app.userNumberText, "001");
  EXPECT_EQ(app.netDir, office);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(RegistrationTest, LastNameLeavesAnEmptyList) {
  NameList list = WriteList(Sjis("田中\r\n"));
  ASSERT_TRUE(RegisterFromNameList(app, config, net, list, 0));
  EXPECT_TRUE(test::PathExists(office + "/regist.txt"));
  EXPECT_EQ(test::ReadText(office + "/regist.txt"), "");
}

TEST_F(RegistrationTest, ChangedListIsRefusedAndNothingIsTaken) {
  const std::string bytes = Sjis("田中\r\n伊藤\r\n");
  // Each case changes one thing only, the stamp or the bytes, so either difference alone must be
  // enough for a refusal.
  struct Case {
    const char* what;
    std::string newBytes;  // what another copy left
    bool newStamp;
  } cases[] = {
      {"touched", bytes, true},
      // Within the time stamp's resolution another copy took a name.
      {"same stamp, fewer names", Sjis("伊藤\r\n"), false},
  };
  for (const Case& c : cases) {
    NameList list = WriteList(bytes);
    test::WriteFileText(office + "/regist.txt", c.newBytes);
    // Writing the file may have moved its time, so the second case puts the loaded stamp back and
    // leaves only the contents to give the change away. Two seconds forward still shows where a
    // file system keeps coarse times.
    SetMTime(office + "/regist.txt", c.newStamp ? list.stamp + 2 : list.stamp);
    prompt.messages.clear();

    EXPECT_FALSE(RegisterFromNameList(app, config, net, list, 0)) << c.what;
    EXPECT_EQ(prompt.messages, std::vector<std::string>{kNameListChanged}) << c.what;
    EXPECT_EQ(test::ReadText(office + "/regist.txt"), c.newBytes) << c.what;
    EXPECT_FALSE(Taken(1)) << c.what;
    EXPECT_FALSE(test::PathExists(office + "/regist.yra")) << c.what;
    EXPECT_EQ(app.userNumber, 0) << c.what;
    EXPECT_EQ(Local("NameNumber"), "-") << c.what;
  }
}

// The user is registered before his name leaves the list: a list that
// cannot be replaced keeps his name (told), and nobody is lost.
TEST_F(RegistrationTest, ListThatCannotBeReplacedIsKeptAndTheUserRegistered) {
  const std::string bytes = Sjis("田中\r\n伊藤\r\n");
  NameList list = WriteList(bytes);
  // Only the rename onto the list fails. The local settings are replaced by a rename as well, and
  // that one must still get through.
  env.renameFault = [&](const std::string& to) { return to == office + "/regist.txt" ? EACCES : 0; };

  EXPECT_TRUE(RegisterFromNameList(app, config, net, list, 0));
  EXPECT_EQ(prompt.messages, std::vector<std::string>{kNameListWriteFailed});
  EXPECT_EQ(test::ReadText(office + "/regist.txt"), bytes);
  EXPECT_TRUE(Taken(1));
  EXPECT_TRUE(test::PathExists(office + "/regist.yra"));
  EXPECT_TRUE(test::PathExists(office + "/001"));
  EXPECT_EQ(Local("NameNumber"), "1");
}

TEST_F(RegistrationTest, RegistryThatCannotBeWrittenPutsTheNameBack) {
  const std::string bytes = Sjis("田中\r\n伊藤\r\n");
  NameList list = WriteList(bytes);
  env.openFault = [&](const std::string& path) { return path == office + "/regist.yra" ? EACCES : 0; };

  // A record that cannot be written leaves no half registration behind: the list has both names,
  // number 1 is free and NameNumber is absent, so the same name can be tried again.
  EXPECT_FALSE(RegisterFromNameList(app, config, net, list, 1));
  EXPECT_EQ(test::ReadText(office + "/regist.txt"), bytes);
  EXPECT_FALSE(Taken(1));
  EXPECT_EQ(app.userNumber, 0);
  EXPECT_EQ(Local("NameNumber"), "-");
}

TEST_F(RegistrationTest, CopiesRegisteringAtOnceNeverShareTheList) {
  constexpr int kCopies = 6;
  std::string bytes;
  for (int i = 0; i < kCopies; ++i) bytes += "name" + std::to_string(i) + "\r\n";
  WriteList(bytes);

  // Each thread gets its own prompt, state and settings directory, so the office directory is all
  // that the copies contend for.
  struct Copy {
    test::RecordingPrompt prompt;
    AppState app;
    bool ok = false;
  };
  std::vector<Copy> copies(kCopies);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kCopies; ++i) {
    threads.emplace_back([&, i] {
      Copy& c = copies[size_t(i)];
      SharedDir cfg(DefaultEnv(), c.prompt, tmp / ("config" + std::to_string(i)));
      SharedDir dir(DefaultEnv(), c.prompt, office);
      NameList list;
      if (!LoadNameList(dir, list).ok()) return;
      // Every copy must have loaded the full list before the first one changes it. Otherwise a
      // late copy could load the shortened list and register properly, and there would be two
      // winners.
      ++ready;
      while (ready < kCopies) std::this_thread::yield();
      // The copies choose different names, so it is not a clash over one name that stops the
      // losers but the changed list.
      c.ok = RegisterFromNameList(c.app, cfg, dir, list, size_t(i)).ok();
    });
  }
  for (auto& t : threads) t.join();

  int winners = 0;
  for (const Copy& c : copies) {
    winners += c.ok;
    EXPECT_EQ(c.prompt.messages,
              c.ok ? std::vector<std::string>{} : std::vector<std::string>{kNameListChanged});
  }
  EXPECT_EQ(winners, 1);
  EXPECT_EQ(test::ReadFileBytes(office + "/regist.yra").size(), kUserRecordSize);
  NameList left;
  ASSERT_TRUE(LoadNameList(net, left).ok());
  EXPECT_EQ(left.entries.size(), size_t(kCopies - 1));
  // The winner takes number 1. A mark on 2 would mean that a refused copy drew a number and did
  // not give it back.
  EXPECT_FALSE(Taken(2));
}

TEST(NameListText, ReadsBackAsTheSameEntries) {
  // Names are chosen by position, so an empty entry in the middle has to survive. Entries of 20
  // bytes sit just where the reader cuts, and the line end after one must not come back as an
  // extra empty entry.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"a", "", "b"},
      {std::string(20, 'x'), std::string(20, 'y'), "z"},  // a long line cut by the reader
      {"first", std::string(20, 'x')},
  };
  for (const auto& entries : cases) EXPECT_EQ(ParseNameList(NameListText(entries)), entries);
  EXPECT_EQ(NameListText({"a", "b"}), "a\r\nb\r\n");
}

TEST_F(RegistrationTest, SelfRegistrationWritesTheLoginName) {
  ASSERT_TRUE(RegisterSelf(app, config, net, Sjis("山田"), "yamada"));
  EXPECT_EQ(test::ReadFileBytes(office + "/regist.yra"),
            test::UserRecordBytes(Sjis("山田"), "001", 1, "yamada").data());
  EXPECT_TRUE(test::PathExists(office + "/001"));
  EXPECT_EQ(app.loginName, "yamada");
  EXPECT_EQ(Local("NameNumber"), "1");
  EXPECT_EQ(Local("Version"), "0.14");
  // Registering a person leaves AutoLogin unwritten, unlike the shared PC case, which stores 0.
  EXPECT_EQ(Local("AutoLogin"), "-");
}

TEST_F(RegistrationTest, NamesWithControlCharactersAreRefused) {
  for (auto [name, login] : {std::pair{"y\t1", ""}, std::pair{"x\n099", ""}, std::pair{"ok", "a\rb"}}) {
    EXPECT_FALSE(RegisterSelf(app, config, net, name, login)) << name;
  }
  test::WriteFileText(office + "/regist.txt", "y\t1\r\n");
  NameList list;
  ASSERT_TRUE(LoadNameList(net, list).ok());
  EXPECT_FALSE(RegisterFromNameList(app, config, net, list, 0));
  // Three refusals by RegisterSelf and one for the name from the list make four messages.
  EXPECT_EQ(prompt.messages, std::vector<std::string>(4, kUserTextHasControl));
  EXPECT_FALSE(test::PathExists(office + "/regist.yra"));
  // Not even the number table exists, so a refused name has not led to a number being drawn.
  EXPECT_FALSE(test::PathExists(office + "/count.yra"));
  EXPECT_EQ(Local("Version"), "-");
}

TEST_F(RegistrationTest, EmptyNameOrSharedPcRegistersNobody) {
  for (bool viaSelf : {true, false}) {
    AppState fresh;
    if (viaSelf) {
      // An empty name has the same outcome as SetSharedPc, AutoLogin 0 and nobody registered, even
      // though a login name comes with it.
      EXPECT_TRUE(RegisterSelf(fresh, config, net, "", "anyone"));
    } else {
      EXPECT_TRUE(SetSharedPc(fresh, config).ok());
    }
    EXPECT_EQ(fresh.settings.Int(setting::kAutoLogin), 0);
    EXPECT_EQ(fresh.userNumber, 0);
    EXPECT_EQ(Local("AutoLogin"), "0");
    EXPECT_EQ(Local("Version"), "0.14");
    EXPECT_EQ(Local("NameNumber"), "-");
    EXPECT_FALSE(test::PathExists(office + "/regist.yra"));
    EXPECT_FALSE(test::PathExists(office + "/count.yra"));
  }
}

TEST_F(RegistrationTest, LocalSettingsThatCannotBeWrittenAreToldAndNobodyIsRegistered) {
  const std::string bytes = Sjis("田中\r\n伊藤\r\n");
  NameList list = WriteList(bytes);
  const std::string localPath = tmp / "config/yoriai/yra.ini";
  env.renameFault = [&](const std::string& to) { return to == localPath ? EROFS : 0; };
  // The message carries the full path of the file, and each failed call must give it exactly once.
  const std::vector<std::string> told = {kLocalSettingsWriteFailed + localPath};

  EXPECT_FALSE(RegisterFromNameList(app, config, net, list, 0));
  EXPECT_EQ(prompt.messages, told);
  prompt.messages.clear();
  EXPECT_FALSE(RegisterSelf(app, config, net, Sjis("山田"), "yamada"));
  EXPECT_EQ(prompt.messages, told);
  // The next start, which finds no registration here, finds nobody there.
  EXPECT_EQ(test::ReadText(office + "/regist.txt"), bytes);
  EXPECT_FALSE(test::PathExists(office + "/regist.yra"));
  // A number drawn on the way must be free again, or each failed attempt would use one up.
  EXPECT_FALSE(Taken(1));
  EXPECT_EQ(app.userNumber, 0);

  for (const auto& write :
       std::vector<std::function<Status()>>{[&] { return SetNetworkDirectory(app, config, net, office); },
                                            [&] { return SetSharedPc(app, config); }}) {
    prompt.messages.clear();
    EXPECT_FALSE(write().ok());
    EXPECT_EQ(prompt.messages, told);
  }
  EXPECT_EQ(app.netDir, office);  // kept for this run
}

TEST_F(RegistrationTest, NoNumberLeftFailsSelfRegistration) {
  // Indexes 0 to 999 are all marked, so no number from 1 to 999 is left. The call must fail
  // without leaving a record or local settings behind.
  std::vector<uint8_t> full(1000, 1);
  test::WriteFileBytes(office + "/count.yra", full);
  EXPECT_FALSE(RegisterSelf(app, config, net, Sjis("山田"), "yamada"));
  EXPECT_FALSE(test::PathExists(office + "/regist.yra"));
  EXPECT_EQ(Local("Version"), "-");
}

}  // namespace
