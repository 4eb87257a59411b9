// Several copies (processes) entering and leaving the chat room at once:
// the member file loses no record of a member who stays, keeps none of a
// member who left, and every line of the conversation stays whole.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "WaitUntil.h"
#include "chat/ChatRoom.h"

namespace yoriai::test {
namespace {

std::string Handle(int number) { return "h" + std::to_string(number); }

TEST(ChatConcurrency, MembersEnteringAndLeavingAtOnceLoseNoRecord) {
  TempDir tmp;
  RecordingPrompt prompt;
  // Patient enough that a busy machine never turns contention into a failure.
  auto copy = [&] { return SharedDir(DefaultEnv(), prompt, tmp.path(), SharedOptions{30000}); };
  const std::vector<int> stayers = {1, 2, 3, 4, 5, 6};
  const std::vector<int> churners = {11, 12, 13, 14};
  constexpr int kRounds = 25;

  // Marks that a churner has come and gone `round` + 1 times.
  auto roundMark = [&](int round, int n) {
    return tmp / ("round" + std::to_string(round) + "." + Handle(n));
  };
  std::vector<pid_t> pids;
  for (int n : churners) {
    pids.push_back(Spawn([&, n] {
      SharedDir dir = copy();
      const ChatMember me = MakeChatMember(Handle(n), n);
      for (int round = 0; round < kRounds; ++round) {
        int64_t shown = 0;
        if (!EnterChat(dir, me, shown).ok() || !SayLine(dir, me.handle, "x").ok() ||
            !LeaveChat(dir, me).ok()) {
          return 1;
        }
        if (round < int(stayers.size())) WriteFileText(roundMark(round, n), "");
      }
      return 0;
    }));
  }
  for (int n : stayers) {
    pids.push_back(Spawn([&, n] {
      // The n-th enters once every churner has come and gone n times,
      // while they go on.
      WaitUntil([&] {
        for (int c : churners) {
          if (!PathExists(roundMark(n - 1, c))) return false;
        }
        return true;
      });
      SharedDir dir = copy();
      int64_t shown = 0;
      return EnterChat(dir, MakeChatMember(Handle(n), n), shown).ok() ? 0 : 1;
    }));
  }
  for (pid_t pid : pids) EXPECT_EQ(Wait(pid), 0);

  SharedDir dir = copy();
  std::vector<ChatMember> present;
  ASSERT_TRUE(ReadChatMembers(dir, present).ok());
  std::map<int, int> times;
  for (const auto& m : present) {
    EXPECT_EQ(m, MakeChatMember(Handle(m.number), m.number));
    ++times[m.number];
  }
  std::map<int, int> expected;
  for (int n : stayers) expected[n] = 1;
  EXPECT_EQ(times, expected);
  EXPECT_EQ(ReadFileBytes(tmp / "cha/user.yra").size(), stayers.size() * kChatMemberSize);

  // Every line is one of the three forms, written whole; every stayer's
  // entering line is in the conversation of the room he is in.
  std::string text;
  ASSERT_TRUE(ReadConversation(dir, text).ok());
  std::map<std::string, int> lines;
  for (size_t at = 0, end; at < text.size(); at = end + 2) {
    end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "a torn last line";
    ++lines[text.substr(at, end - at + 2)];
  }
  size_t known = 0;
  for (int n : stayers) {
    EXPECT_EQ(lines[ChatEnteringLine(Handle(n))], 1) << n;
    known += 1;
  }
  for (int n : churners) {
    known += size_t(lines[ChatEnteringLine(Handle(n))] + lines[ChatSaidLine(Handle(n), "x")] +
                    lines[ChatLeavingLine(Handle(n))]);
  }
  size_t all = 0;
  for (const auto& [line, count] : lines) all += size_t(count);
  EXPECT_EQ(all, known) << text;
}

}  // namespace
}  // namespace yoriai::test
