// The chat room's two files: member records and scrambled conversation
// lines against bytes written here, entering, leaving and emptying the
// room, polling, and the polling counter.
#include "chat/ChatRoom.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"

namespace yoriai::test {
namespace {

// A member record written at its offsets.
Bytes MemberBytes(const std::string& handle, const std::string& numberText, uint16_t number) {
  Bytes b(64);
  b.Text(0, handle).Text(21, numberText).U16(26, number);
  return b;
}

// Stored form of conversation text: every byte one higher.
std::vector<uint8_t> Scrambled(const std::string& text) {
  std::vector<uint8_t> out;
  for (char c : text) out.push_back(uint8_t(uint8_t(c) + 1));
  return out;
}

class ChatRoomTest : public ::testing::Test {
 protected:
  std::string Members() const { return tmp / "cha/user.yra"; }
  std::string Conversation() const { return tmp / "cha/chat.yra"; }
  // The room as another copy left it: these members and this conversation.
  void Room(const Bytes& members, const std::string& conversation) {
    MakeDirs(tmp / "cha");
    WriteFileBytes(Members(), members.data());
    WriteFileBytes(Conversation(), Scrambled(conversation));
  }

  TempDir tmp;
  RecordingPrompt prompt;
  SharedDir dir{DefaultEnv(), prompt, tmp.path()};
  const ChatMember hanako = MakeChatMember(Sjis("花子"), 2);
  const ChatMember ichiro = MakeChatMember(Sjis("一郎"), 3);
  const std::string hanakoIn = Sjis("花子さんが入ってきたよ～。\r\n");
  const std::string ichiroIn = Sjis("一郎さんが入ってきたよ～。\r\n");
};

TEST_F(ChatRoomTest, MemberRecordsAtTheirOffsets) {
  const auto encoded = EncodeChatMember(hanako);
  EXPECT_EQ(std::vector<uint8_t>(encoded.begin(), encoded.end()), MemberBytes(Sjis("花子"), "002", 2).data());
  // A 21-byte handle without its terminator (damage) is read to the field's end.
  Bytes damaged = MemberBytes(std::string(21, 'h'), "-01", 0xFFFF);
  auto decoded = DecodeChatMember(std::span<const uint8_t, 64>(damaged.data().data(), 64));
  EXPECT_EQ(decoded, (ChatMember{std::string(21, 'h'), "-01", -1}));
}

TEST_F(ChatRoomTest, FirstToEnterCreatesBothFilesAndSeesOnlyHisOwnLine) {
  int64_t shown = -1;
  ASSERT_TRUE(EnterChat(dir, hanako, shown).ok());
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(ReadFileBytes(Members()), MemberBytes(Sjis("花子"), "002", 2).data());
  EXPECT_EQ(ReadFileBytes(Conversation()), Scrambled(hanakoIn));
  EXPECT_EQ(PollConversation(dir, shown), hanakoIn);
  EXPECT_EQ(PollConversation(dir, shown), "");

  ASSERT_TRUE(SayLine(dir, hanako.handle, Sjis("誰か？")).ok());
  ASSERT_TRUE(SayLine(dir, hanako.handle, "").ok());  // an empty line writes nothing
  int64_t ichiroShown = -1;
  ASSERT_TRUE(EnterChat(dir, ichiro, ichiroShown).ok());
  const std::string said = Sjis("花子 > 誰か？\r\n");
  EXPECT_EQ(ichiroShown, int64_t(hanakoIn.size() + said.size()));
  EXPECT_EQ(PollConversation(dir, ichiroShown), ichiroIn);
  EXPECT_EQ(PollConversation(dir, shown), said + ichiroIn);
  EXPECT_EQ(ReadFileBytes(Members()),
            MemberBytes(Sjis("花子"), "002", 2).Append(MemberBytes(Sjis("一郎"), "003", 3)).data());

  ASSERT_TRUE(LeaveChat(dir, hanako).ok());
  EXPECT_EQ(ReadFileBytes(Members()), MemberBytes(Sjis("一郎"), "003", 3).data());
  EXPECT_EQ(PollConversation(dir, ichiroShown), Sjis("花子さんが出ていっちゃたよ～。\r\n"));
  ASSERT_TRUE(LeaveChat(dir, ichiro).ok());
  EXPECT_FALSE(PathExists(Members()));
  EXPECT_FALSE(PathExists(Conversation()));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ChatRoomTest, LeavingRemovesEveryRecordOfTheUserAndKeepsTheOthersInOrder) {
  // 花子 entered twice (her copy ended without leaving); a writer died
  // mid-record at the end.
  Bytes members = MemberBytes(Sjis("花子"), "002", 2);
  members.Append(MemberBytes(Sjis("一郎"), "003", 3))
      .Append(MemberBytes(Sjis("はな"), "002", 2))
      .Append(MemberBytes(Sjis("美咲"), "004", 4))
      .Append(Bytes(10).Text(0, "torn"));
  Room(members, hanakoIn + ichiroIn);
  ASSERT_TRUE(LeaveChat(dir, MakeChatMember(Sjis("はな"), 2)).ok());
  EXPECT_EQ(ReadFileBytes(Members()),
            MemberBytes(Sjis("一郎"), "003", 3).Append(MemberBytes(Sjis("美咲"), "004", 4)).data());
  EXPECT_EQ(ReadFileBytes(Conversation()),
            Scrambled(hanakoIn + ichiroIn + Sjis("はなさんが出ていっちゃたよ～。\r\n")));

  std::vector<ChatMember> present;
  ASSERT_TRUE(ReadChatMembers(dir, present).ok());
  EXPECT_EQ(present, (std::vector<ChatMember>{ichiro, MakeChatMember(Sjis("美咲"), 4)}));
}

TEST_F(ChatRoomTest, TheLastUserLeavingWithTwoRecordsEmptiesTheRoom) {
  Room(MemberBytes(Sjis("花子"), "002", 2).Append(MemberBytes(Sjis("花子"), "002", 2)), hanakoIn + hanakoIn);
  ASSERT_TRUE(LeaveChat(dir, hanako).ok());
  EXPECT_FALSE(PathExists(Members()));
  EXPECT_FALSE(PathExists(Conversation()));
}

TEST_F(ChatRoomTest, AFailedRewriteLosesNoMemberAndSaysNoGoodbye) {
  FaultEnv env;
  SharedDir faulty(env, prompt, tmp.path());
  Room(MemberBytes(Sjis("花子"), "002", 2).Append(MemberBytes(Sjis("一郎"), "003", 3)), hanakoIn);
  env.renameFault = [](const std::string&) { return EIO; };
  EXPECT_FALSE(LeaveChat(faulty, hanako).ok());
  EXPECT_EQ(ReadFileBytes(Members()),
            MemberBytes(Sjis("花子"), "002", 2).Append(MemberBytes(Sjis("一郎"), "003", 3)).data());
  EXPECT_EQ(ReadFileBytes(Conversation()), Scrambled(hanakoIn));
}

TEST_F(ChatRoomTest, ALineCutShortByAFullDiskLeavesNoPiece) {
  FaultEnv env;
  SharedDir faulty(env, prompt, tmp.path());
  Room(MemberBytes(Sjis("花子"), "002", 2), hanakoIn);
  env.writeBudget = 5;
  EXPECT_FALSE(SayLine(faulty, hanako.handle, Sjis("長い発言です")).ok());
  EXPECT_EQ(ReadFileBytes(Conversation()), Scrambled(hanakoIn));
}

TEST_F(ChatRoomTest, LeavingAnEmptiedRoomFails) {
  EXPECT_FALSE(LeaveChat(dir, hanako).ok());
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ChatRoomTest, PollingFollowsTheFileThroughARestartedRoom) {
  Room(MemberBytes(Sjis("花子"), "002", 2), hanakoIn + ichiroIn);
  int64_t shown = int64_t(hanakoIn.size());
  EXPECT_EQ(PollConversation(dir, shown), ichiroIn);
  // The room was emptied and started again with a shorter file: the
  // length is only reset, and what comes after it shows.
  WriteFileBytes(Conversation(), Scrambled(hanakoIn));
  EXPECT_EQ(PollConversation(dir, shown), "");
  EXPECT_EQ(shown, int64_t(hanakoIn.size()));
  ASSERT_TRUE(SayLine(dir, hanako.handle, "hi").ok());
  EXPECT_EQ(PollConversation(dir, shown), Sjis("花子 > hi\r\n"));
}

TEST_F(ChatRoomTest, AMissingRoomOrNetworkDirectoryShowsNothingAndSaysNothing) {
  int64_t shown = 5;
  EXPECT_EQ(PollConversation(dir, shown), "");
  EXPECT_EQ(shown, 5);
  std::vector<ChatMember> present{hanako};
  EXPECT_TRUE(ReadChatMembers(dir, present).ok());
  EXPECT_TRUE(present.empty());
  // The room emptied: the member list is filled again, empty.
  std::vector<ChatMember> shownMembers{hanako};
  bool changed = false;
  EXPECT_TRUE(PollMembers(dir, shownMembers, changed).ok());
  EXPECT_TRUE(changed);
  EXPECT_TRUE(shownMembers.empty());
  EXPECT_TRUE(PollMembers(dir, shownMembers, changed).ok());
  EXPECT_FALSE(changed);

  // The network directory went away: the window keeps what it shows.
  SharedDir gone(DefaultEnv(), prompt, tmp / "unplugged");
  EXPECT_EQ(PollConversation(gone, shown), "");
  shownMembers = {hanako};
  EXPECT_FALSE(PollMembers(gone, shownMembers, changed).ok());
  EXPECT_FALSE(changed);
  EXPECT_EQ(shownMembers, std::vector<ChatMember>{hanako});
  ChatPoll poll(0);
  const ChatPoll::News news = poll.Poll(gone);
  EXPECT_EQ(news.text, "");
  EXPECT_FALSE(news.members);
  EXPECT_TRUE(prompt.messages.empty());
}

// The window's poll through an Env that counts what it asks and keeps a
// clock of its own, so the conversation's time is old or recent at will.
class ChatPollTest : public ChatRoomTest {
 protected:
  ChatPollTest() {
    Room(MemberBytes(Sjis("花子"), "002", 2), hanakoIn);
    env.statFault = [this](const std::string&) { return ++stats, 0; };
    env.openFault = [this](const std::string&) { return ++opens, 0; };
    env.readFault = [this](const std::string&) { return ++reads, 0; };
  }
  // The conversation's time `age` seconds before the poll's clock.
  void Age(int age) {
    const time_t at = env.now - age;
    const timespec times[2] = {{at, 0}, {at, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Conversation().c_str(), times, 0), 0);
  }
  void ResetCounts() { stats = opens = reads = 0; }

  FaultEnv env;
  SharedDir net{env, prompt, tmp.path(), SharedOptions{.lockWaitMs = 20}};
  int stats = 0, opens = 0, reads = 0;
};

TEST_F(ChatPollTest, AnUnchangedRoomCostsOneStatAndEveryChangeIsRead) {
  ChatPoll poll(0);
  Age(60);
  ChatPoll::News news = poll.Poll(net);
  EXPECT_EQ(news.text, hanakoIn);
  EXPECT_EQ(news.members, std::vector<ChatMember>{hanako});

  ResetCounts();
  news = poll.Poll(net);
  EXPECT_EQ(news.text, "");
  EXPECT_FALSE(news.members);
  EXPECT_EQ(stats, 1);
  EXPECT_EQ(opens + reads, 0);

  // Another copy enters: a member and a line, seen together.
  int64_t ichiroShown = 0;
  ASSERT_TRUE(EnterChat(dir, ichiro, ichiroShown).ok());
  Age(60);
  news = poll.Poll(net);
  EXPECT_EQ(news.text, ichiroIn);
  EXPECT_EQ(news.members, (std::vector<ChatMember>{hanako, ichiro}));

  // The room emptied and started again with a file of the same size and
  // time: only its identity tells it is new.
  const std::string fresh = Conversation() + ".new";
  WriteFileBytes(fresh, Scrambled(hanakoIn + ichiroIn));
  std::filesystem::last_write_time(fresh, std::filesystem::last_write_time(Conversation()));
  std::filesystem::rename(fresh, Conversation());
  WriteFileBytes(Members(), MemberBytes(Sjis("一郎"), "003", 3).data());
  EXPECT_EQ(poll.Poll(net).members, std::vector<ChatMember>{ichiro});
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ChatPollTest, ARecentTimeIsReadAgainSoASecondChangeInTheSameSecondIsSeen) {
  ChatPoll poll(int64_t(hanakoIn.size()));
  Age(1);
  (void)poll.Poll(net);
  // A change that leaves size and time as they were (a coarse clock, a
  // cached size): the members file changed without a line yet.
  WriteFileBytes(Members(),
                 MemberBytes(Sjis("花子"), "002", 2).Append(MemberBytes(Sjis("一郎"), "003", 3)).data());
  Age(1);
  ResetCounts();
  EXPECT_EQ(poll.Poll(net).members, (std::vector<ChatMember>{hanako, ichiro}));
  EXPECT_GT(reads, 0);
  // Once the time is old, the same file is trusted.
  Age(kUntrustedListingSec);
  (void)poll.Poll(net);
  ResetCounts();
  (void)poll.Poll(net);
  EXPECT_EQ(opens + reads, 0);
}

TEST_F(ChatPollTest, APollThatCouldNotReadIsMadeAgain) {
  ChatPoll poll(0);
  Age(60);
  env.lockFault = [](const std::string& path) { return path.ends_with("chat.yra") ? EAGAIN : 0; };
  EXPECT_EQ(poll.Poll(net).text, "");
  env.lockFault = nullptr;
  EXPECT_EQ(poll.Poll(net).text, hanakoIn);
}

TEST(ChatPollCounter, PollsEveryChatCheckSecTicksAndOnceForZero) {
  struct Case {
    int chatCheckSec;
    std::string polls;  // one character per tick
  };
  for (const Case& c :
       {Case{1, "xxxxxx"}, Case{5, "x....x....x."}, Case{0, "x......."}, Case{-2, "x.x.x."}}) {
    ChatPollCounter counter;
    std::string got;
    for (size_t tick = 0; tick < c.polls.size(); ++tick) got += counter.Tick(c.chatCheckSec) ? 'x' : '.';
    EXPECT_EQ(got, c.polls) << "ChatCheckSec " << c.chatCheckSec;
  }
}

}  // namespace
}  // namespace yoriai::test
