#include "app/Polling.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "app/ProgramSettings.h"
#include "bbs/UnreadPosts.h"
#include "settings/LocalSettings.h"
#include "settings/UserSettings.h"

using namespace yoriai;
using test::Bytes;
using test::Sjis;

namespace {

// ---- countdowns ----

struct CountdownCase {
  const char* name;
  int mailSec, msgSec, bbsSec, bbsCheck;
  // Ticks (1-based) of the first 10 whose check runs.
  const char* mail;
  const char* message;
  const char* board;
};

class CountdownTable : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(CountdownTable, ChecksRunAtTheseTicks) {
  const CountdownCase& c = GetParam();
  Settings s;
  s.Set(setting::kMailCheckSec, c.mailSec);
  s.Set(setting::kMsgCheckSec, c.msgSec);
  s.Set(setting::kBbsCheckSec, c.bbsSec);
  PollCountdowns countdowns(c.bbsCheck);
  std::string mail, message, board;
  auto add = [](std::string& ticks, int tick) { ticks += (ticks.empty() ? "" : " ") + std::to_string(tick); };
  for (int tick = 1; tick <= 10; ++tick) {
    auto due = countdowns.Tick(s);
    if (due.mail) add(mail, tick);
    if (due.message) add(message, tick);
    if (due.board) add(board, tick);
  }
  EXPECT_EQ(mail, c.mail);
  EXPECT_EQ(message, c.message);
  EXPECT_EQ(board, c.board);
}

constexpr char kAll[] = "1 2 3 4 5 6 7 8 9 10";

INSTANTIATE_TEST_SUITE_P(
    Polling, CountdownTable,
    ::testing::Values(CountdownCase{"EveryTick", 1, 1, 1, 1, kAll, kAll, kAll},
                      CountdownCase{"FirstTickThenEveryN", 3, 4, 5, 1, "1 4 7 10", "1 5 9", "1 6"},
                      // An interval of 0 never checks, not even at the first tick.
                      CountdownCase{"ZeroNever", 0, 0, 0, 1, "", "", ""},
                      // BbsCheck 0: the first board check waits a full interval.
                      CountdownCase{"BbsCheckOffWaitsAnInterval", 20, 1, 4, 0, "1", kAll, "4 8"},
                      // As the counters of other copies do, a negative interval counts
                      // like its magnitude.
                      CountdownCase{"NegativeIntervalCountsItsMagnitude", -3, 1, 0, 1, "1 4 7 10", kAll, ""}),
    [](const ::testing::TestParamInfo<CountdownCase>& p) { return std::string(p.param.name); });

TEST(PollCountdowns, ChangedIntervalTakesEffectAtTheNextTick) {
  Settings s;
  s.Set(setting::kMailCheckSec, 0);
  s.Set(setting::kMsgCheckSec, 0);
  s.Set(setting::kBbsCheckSec, 0);
  PollCountdowns countdowns(1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(countdowns.Tick(s).mail);
  s.Set(setting::kMailCheckSec, 2);  // the counter stood at 1: 2 % 2 = 0 after the next tick
  EXPECT_FALSE(countdowns.Tick(s).mail);
  EXPECT_TRUE(countdowns.Tick(s).mail);
  s.Set(setting::kMailCheckSec, 360);  // counter 1 now: due again after 359 more ticks
  int ticks = 0;
  while (!countdowns.Tick(s).mail) ++ticks;
  EXPECT_EQ(ticks, 359);
}

// ---- file checks ----

class PollingTest : public ::testing::Test {
 protected:
  PollingTest() {
    test::MakeDirs(office + "/001");
    app.netDir = office;
    app.userNumber = 1;
    app.userNumberText = "001";
  }
  void Write(const std::string& rel, const Bytes& b) {
    test::MakeDirs(office + "/" + rel.substr(0, rel.rfind('/')));
    test::WriteFileBytes(office + "/" + rel, b.data());
  }
  void WriteSettings(const std::string& text) { test::WriteFileText(office + "/001/yra.ini", text); }
  // A board list of the given post numbers, oldest first.
  static Bytes Posts(const std::vector<int>& posts) {
    Bytes file;
    for (int p : posts) file.Append(Bytes(256).U16(38, uint16_t(p)).Text(76, "t"));
    return file;
  }
  static Bytes Boards(const std::vector<int>& numbers) {
    Bytes file;
    for (int n : numbers) file.Append(Bytes(256).U16(36, uint16_t(n)));
    return file;
  }
  // The bulletin boards' answer for user 1 on one board.
  bool Unread(std::string_view board) {
    bool unread = false;
    EXPECT_TRUE(LookForUnreadPost(net, board, 1, unread).ok());
    return unread;
  }
  void LoseDrive() { ASSERT_EQ(std::rename(office.c_str(), (tmp / "gone").c_str()), 0); }

  test::TempDir tmp;
  std::string office = tmp / "office";
  test::RecordingPrompt prompt;
  SharedDir net{DefaultEnv(), prompt, office};
  AppState app;
};

TEST_F(PollingTest, SettingSoundFollowsTheEnablingKey) {
  struct Case {
    std::string ini;
    const char* enabling;
    std::optional<std::string> sound;
  };
  const std::string longName(200, 'w');
  const std::vector<Case> cases = {
      {"", "MailWave", std::nullopt},  // default 0
      {"[Wave]\r\nMailWave=0\r\nMailWaveFile=a.wav\r\n", "MailWave", std::nullopt},
      {"[Wave]\r\nMailWave=1\r\nMailWaveFile=C:\\snd\\a.wav\r\n", "MailWave", "C:\\snd\\a.wav"},
      {"[Wave]\r\nMailWave=1\r\n", "MailWave", ""},
      {"[Wave]\r\nMailWave=0\r\nMailWaveFile=a.wav\r\n", "", "a.wav"},
      {"[Wave]\r\nMailWave=1\r\nMailWaveFile=" + longName + "\r\n", "MailWave", longName.substr(0, 127)},
  };
  for (const Case& c : cases) {
    WriteSettings(c.ini);
    EXPECT_EQ(SettingSound(UserProfile(net, app), c.enabling, "MailWaveFile"), c.sound) << c.ini;
  }
}

TEST_F(PollingTest, NewMailFlagIsFoundOnceAndDeleted) {
  WriteSettings("[Wave]\r\nMailWave=1\r\nMailWaveFile=in.wav\r\n");
  PollResult none = CheckNewMail(net, app);
  EXPECT_FALSE(none.found);
  EXPECT_FALSE(none.driveLost);

  // Two arrivals between two checks are one notification.
  test::WriteFileText(office + "/001/mail.yra", "");
  test::WriteFileText(office + "/001/mail.yra", "");
  PollResult r = CheckNewMail(net, app);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.sound, "in.wav");
  EXPECT_FALSE(test::PathExists(office + "/001/mail.yra"));
  EXPECT_FALSE(CheckNewMail(net, app).found);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(PollingTest, NewMailWithoutSoundSettingPlaysNothing) {
  test::WriteFileText(office + "/001/Mail.Yra", "");  // another copy's spelling
  PollResult r = CheckNewMail(net, app);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.sound, std::nullopt);
  EXPECT_FALSE(test::PathExists(office + "/001/Mail.Yra"));
}

TEST_F(PollingTest, FlagHeldByASenderIsSeenAgainAtTheNextCheck) {
  test::FaultEnv env;
  SharedDir slow{env, prompt, office, SharedOptions{.lockWaitMs = 50}};
  env.lockFault = [](const std::string& p) { return p.ends_with("mail.yra") ? EAGAIN : 0; };
  test::WriteFileText(office + "/001/mail.yra", "");
  EXPECT_TRUE(CheckNewMail(slow, app).found);
  EXPECT_TRUE(test::PathExists(office + "/001/mail.yra"));
  env.lockFault = nullptr;
  EXPECT_TRUE(CheckNewMail(slow, app).found);
  EXPECT_FALSE(test::PathExists(office + "/001/mail.yra"));
}

TEST_F(PollingTest, MessageFileIsOnlyTested) {
  EXPECT_FALSE(CheckNewMessage(net, app).found);
  test::WriteFileText(office + "/001/message.yra", "x");
  EXPECT_TRUE(CheckNewMessage(net, app).found);
  EXPECT_TRUE(CheckNewMessage(net, app).found);
  EXPECT_TRUE(test::PathExists(office + "/001/message.yra"));
}

// The mailbox checks of a tick, through an Env that counts what they ask
// and keeps its own clock.
class QuietMailboxTest : public PollingTest {
 protected:
  QuietMailboxTest() {
    env.statFault = [this](const std::string&) { return ++stats, 0; };
    env.openFault = [this](const std::string&) { return ++opens, 0; };
  }
  // The mailbox directory's time `age` seconds before the clock.
  void AgeMailbox(int age) {
    const timespec times[2] = {{env.now - age, 0}, {env.now - age, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (office + "/001").c_str(), times, 0), 0);
  }
  MailboxFindings Check(bool mail, bool message) {
    return CheckMailbox(counted, app, mail, message, nullptr, quiet);
  }

  test::FaultEnv env;
  SharedDir counted{env, prompt, office};
  StatWatch quiet;
  int stats = 0, opens = 0;
};

TEST_F(QuietMailboxTest, AnIdleMailboxIsOneStatAndWhatArrivesIsSeen) {
  AgeMailbox(60);
  EXPECT_FALSE(Check(false, true).message.found);
  stats = opens = 0;
  const MailboxFindings idle = Check(true, true);
  EXPECT_FALSE(idle.mail.found);
  EXPECT_FALSE(idle.message.found);
  EXPECT_EQ(stats, 1);
  EXPECT_EQ(opens, 0);

  // Whatever arrives moves the mailbox's time. A flag that arrives while
  // only messages are due waits for its own check, which takes it.
  test::WriteFileText(office + "/001/mail.yra", "");
  EXPECT_FALSE(Check(false, true).message.found);
  AgeMailbox(60);
  EXPECT_FALSE(Check(false, true).message.found);
  EXPECT_TRUE(Check(true, false).mail.found);
  EXPECT_FALSE(test::PathExists(office + "/001/mail.yra"));
  test::WriteFileText(office + "/001/message.yra", "x");
  EXPECT_TRUE(Check(false, true).message.found);
  AgeMailbox(60);
  EXPECT_TRUE(Check(false, true).message.found);  // still waiting: looked at again
}

TEST_F(QuietMailboxTest, AnArrivalInTheSameSecondAsTheLastLookIsSeen) {
  // The last look found nothing while the mailbox's time was recent; a
  // message then arrived within the same second of a coarse clock.
  AgeMailbox(1);
  EXPECT_FALSE(Check(true, true).message.found);
  test::WriteFileText(office + "/001/message.yra", "x");
  AgeMailbox(1);
  EXPECT_TRUE(Check(true, true).message.found);
}

TEST_F(PollingTest, LostNetworkDirectoryIsToldApartFromAMissingFile) {
  test::MakeDirs(office + "/bbs");
  Write("bbs/bbslst.yra", Posts({1}));
  LoseDrive();
  for (PollResult r : {CheckNewMail(net, app), CheckNewMessage(net, app), CheckBulletinBoard(net, app)}) {
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.driveLost);
    EXPECT_NE(r.lostPath.find("office"), std::string::npos) << r.lostPath;
  }
  // A missing mailbox directory alone is not a lost drive.
  ASSERT_EQ(std::rename((tmp / "gone").c_str(), office.c_str()), 0);
  app.userNumberText = "002";
  EXPECT_FALSE(CheckNewMail(net, app).driveLost);
  EXPECT_FALSE(CheckNewMessage(net, app).driveLost);
}

TEST_F(PollingTest, BoardUnreadFollowsTheReadBitmap) {
  struct Case {
    const char* name;
    std::vector<int> posts;
    std::optional<Bytes> bitmap;  // chk0001.chk; none: nothing read
    bool unread;
  };
  const std::vector<Case> cases = {
      {"no posts", {}, std::nullopt, false},
      {"nothing read", {1}, std::nullopt, true},
      // Posts 1 and 3: bit values 1 and 4 of byte 0; post 10: value 16 of
      // byte 1.
      {"all read", {1, 3, 10}, Bytes(2).U8(0, 1 | 4).U8(1, 16), false},
      {"one in the middle unread", {1, 2, 3}, Bytes(1).U8(0, 1 | 4), true},
      // Bytes past a short bitmap count as unread.
      {"short bitmap", {1, 6}, Bytes(1).U8(0, 1), true},
      {"damaged post number", {0}, Bytes(1).U8(0, 0xFF), true},
  };
  for (const Case& c : cases) {
    Write("bbs/005/bbslst.yra", Posts(c.posts));
    std::remove((office + "/bbs/005/chk0001.chk").c_str());
    if (c.bitmap) Write("bbs/005/chk0001.chk", *c.bitmap);
    EXPECT_EQ(Unread("005"), c.unread) << c.name;
  }
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(PollingTest, AllThreeHundredPostsAreLookedAt) {
  std::vector<int> posts;
  for (int p = 1; p <= 300; ++p) posts.push_back(p);
  Write("bbs/bbslst.yra", Posts(posts));
  Bytes read(60);
  for (size_t i = 0; i < 60; ++i) read.U8(i, 0x1F);
  read.U8(0, 0x1E);  // post 1, the oldest record, unread
  Write("bbs/chk0001.chk", read);
  EXPECT_TRUE(Unread(""));
  read.U8(0, 0x1F);
  Write("bbs/chk0001.chk", read);
  EXPECT_FALSE(Unread(""));
}

TEST_F(PollingTest, DamagedBoardListsAreSkippedSilently) {
  Write("bbs/bbslst.yra", Bytes(300));  // not whole records
  EXPECT_FALSE(Unread(""));
  Write("bbs/bbsttl.yra", Boards({7}).Append(Bytes(10)));
  Write("bbs/007/bbslst.yra", Posts({1}));
  EXPECT_FALSE(CheckBulletinBoard(net, app).found);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(PollingTest, FurtherBoardWithUnreadPostPlaysTheMailSoundEvenWhenOff) {
  WriteSettings("[Wave]\r\nMailWave=0\r\nMailWaveFile=bbs.wav\r\n");
  Write("bbs/bbslst.yra", Posts({1}));
  Write("bbs/chk0001.chk", Bytes(1).U8(0, 1));
  // Board 3 is listed but has no directory; the number 0xFFFF of a damaged
  // record names no board; board 12 has an unread post.
  Write("bbs/bbsttl.yra", Boards({3, 0xFFFF, 12}));
  Write("bbs/012/bbslst.yra", Posts({4}));
  PollResult r = CheckBulletinBoard(net, app);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.sound, "bbs.wav");

  Write("bbs/012/chk0001.chk", Bytes(1).U8(0, 8));
  r = CheckBulletinBoard(net, app);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.sound, std::nullopt);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(PollingTest, UnreadPostWithoutMailSoundFilePlaysTheSystemSound) {
  Write("bbs/bbslst.yra", Posts({1}));
  PollResult r = CheckBulletinBoard(net, app);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.sound, "");  // no MailWaveFile: the system sound
}

TEST(MainCaption, MarksNewMail) {
  EXPECT_EQ(MainCaption(Sjis("総務"), false), "Yoriai " + Sjis("総務"));
  EXPECT_EQ(MainCaption(Sjis("総務"), true), "Yoriai " + Sjis("総務") + Sjis(" メール"));
}

}  // namespace
