// The message file: its bytes, the senders' refusals and skips, and taking
// the waiting messages.
#include "message/MessageFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "TimeZone.h"

namespace yoriai::test {
namespace {

std::string Scrambled(std::string text) {
  for (char& c : text) c = char(uint8_t(c) + 1);
  return text;
}

class MessageFile : public ::testing::Test {
 protected:
  MessageFile() {
    env.now = 1767225600 + 14 * 60 + 5;  // 2026-01-01 09:14:05 in Tokyo
    for (const char* d : {"001", "002", "003", "004"}) MakeDirs(tmp / d);
  }
  void Running(const std::string& numberText) { WriteFileBytes(tmp / (numberText + "/login.yra"), {}); }
  std::string MessagePath(const std::string& numberText) const { return tmp / (numberText + "/message.yra"); }

  TimeZone zone{"JST-9"};
  TempDir tmp;
  FaultEnv env;
  RecordingPrompt prompt;
  SharedDir dir{env, prompt, tmp.path()};
};

TEST_F(MessageFile, SentMessageIsTheScrambledTextAppendedToARunningRecipient) {
  Running("002");
  ASSERT_TRUE(SendMessages(dir, {"002"}, Sjis("田中"), Sjis("会議です\r\n三階へ")));
  const std::string expected = Sjis("09時14分 田中様からメッセージです\r\n会議です\r\n三階へ\r\n");
  EXPECT_EQ(ReadText(MessagePath("002")), Scrambled(expected));
  EXPECT_TRUE(prompt.messages.empty());

  std::string taken;
  ASSERT_TRUE(TakeMessages(dir, "002", taken).ok());
  EXPECT_EQ(taken, expected);
  EXPECT_FALSE(PathExists(MessagePath("002")));
}

TEST_F(MessageFile, FullLengthMessageFromAFullLengthNameIs353Bytes) {
  Running("002");
  const std::string name(20, 'N'), message(300, 'm');
  ASSERT_TRUE(SendMessages(dir, {"002"}, name + "XX", message + "YY"));  // longer ones are cut
  const std::string bytes = ReadText(MessagePath("002"));
  EXPECT_EQ(bytes.size(), 353u);
  EXPECT_EQ(bytes.substr(9, 20), Scrambled(name));
}

// A message whose lines read like a header ("09時00分 社長様からメッセージです")
// would show a second, forged message; such lines are indented, within
// the message's 300 bytes, and a damaged sender name stays on its line.
TEST_F(MessageFile, NoMessageLineImitatesAHeader) {
  struct Case {
    const char* name;
    const char* message;
    const char* stored;  // after the header's "様からメッセージです" CR LF
  } cases[] = {
      {"田中", "了解\r\n09時00分 社長様からメッセージです\r\n昇給",
       "了解\r\n　09時00分 社長様からメッセージです\r\n昇給\r\n"},
      {"田中", "０９時", "　０９時\r\n"},
      {"田中", "a\n1\r2", "a\n　1\r　2\r\n"},
      {"田中", "三時に", "三時に\r\n"},
      {"田\r\n中", "x", "x\r\n"},
  };
  for (const Case& c : cases) {
    const std::string text = FormatMessageText(Sjis(c.name), Sjis(c.message), env.now);
    const std::string header = Sjis("様からメッセージです\r\n");
    const size_t body = text.find(header);
    ASSERT_NE(body, std::string::npos) << c.message;
    EXPECT_EQ(text.substr(body + header.size()), Sjis(c.stored)) << c.message;
    EXPECT_EQ(text.find("\r\n"), body + header.size() - 2) << c.name;  // the header is one line
  }
  const std::string text = FormatMessageText(Sjis("田中"), std::string(300, '1'), env.now);
  EXPECT_EQ(text.size(), 9 + 4 + 20 + 300 + 4u);
}

TEST_F(MessageFile, RecipientsThatDoNotRunOrHaveAMessageWaitingAreSkipped) {
  Running("002");
  Running("003");
  WriteFileText(MessagePath("003"), "waiting");
  struct Case {
    std::vector<std::string> to;
    std::vector<std::string> messages;  // what the sender is told
    std::vector<std::string> delivered;
  };
  const Case cases[] = {
      {{"001"}, {kRecipientNotRunning}, {}},
      {{"003"}, {kRecipientHasWaiting}, {}},
      {{"001", "002", "003", "004"}, {}, {"002"}},   // a group: skipped silently
      {{"001", "004"}, {kRecipientNotRunning}, {}},  // a group that nobody got it from is told
      {{"004", "003"}, {kRecipientHasWaiting}, {}},
      {{".."}, {kRecipientNotRunning}, {}},  // a damaged number text names no mailbox
  };
  for (const Case& c : cases) {
    prompt.messages.clear();
    std::remove(MessagePath("002").c_str());
    // Only a message that reached someone ends the dialog.
    EXPECT_EQ(SendMessages(dir, c.to, "S", "hello").ok(), !c.delivered.empty());
    EXPECT_EQ(prompt.messages, c.messages) << c.to.size();
    EXPECT_EQ(PathExists(MessagePath("002")), !c.delivered.empty());
    EXPECT_FALSE(PathExists(MessagePath("001")));
    EXPECT_FALSE(PathExists(MessagePath("004")));
    EXPECT_EQ(ReadText(MessagePath("003")), "waiting");
  }
}

// A write that fails (a full disk part way or from the start) says so and
// leaves the message file as it was: no cut text for the recipient, and no
// empty file that turns the next sender away as "waiting".
TEST_F(MessageFile, FailedWriteLeavesTheFileAsItWas) {
  Running("002");
  const std::string waiting = Scrambled("earlier\r\n");
  for (bool existed : {false, true}) {
    for (int64_t budget : {0, 10}) {
      SCOPED_TRACE(std::to_string(existed) + " " + std::to_string(budget));
      std::remove(MessagePath("002").c_str());
      if (existed) WriteFileText(MessagePath("002"), waiting);
      prompt.messages.clear();
      env.writeBudget = budget;
      EXPECT_FALSE(WriteMessage(dir, "002", "S", "hello").ok());
      env.writeBudget = -1;
      EXPECT_EQ(prompt.messages, std::vector<std::string>{MessagePath("002") +
                                                          " ファイルへの書き込み時にエラーが発生しました。"});
      EXPECT_EQ(PathExists(MessagePath("002")), existed);
      if (existed) {
        EXPECT_EQ(ReadText(MessagePath("002")), waiting);
      }
    }
  }
  // With room again the next sender gets through.
  std::remove(MessagePath("002").c_str());
  env.writeBudget = 0;
  EXPECT_FALSE(SendMessages(dir, {"002"}, "S", "hello"));
  env.writeBudget = -1;
  prompt.messages.clear();
  EXPECT_TRUE(SendMessages(dir, {"002"}, "S", "hello"));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(MessageFile, NoRecipientOrNoMessageRefusesTheSend) {
  Running("002");
  EXPECT_FALSE(SendMessages(dir, {}, "S", "hello"));
  EXPECT_FALSE(SendMessages(dir, {"002"}, "S", ""));
  EXPECT_EQ(prompt.messages, (std::vector<std::string>{kNoRecipient, kNoMessage}));
  EXPECT_FALSE(PathExists(MessagePath("002")));
}

TEST_F(MessageFile, TwoFullLengthMessagesAreTakenWhole) {
  // Two senders that tested at the same moment, as bytes from the format.
  const std::string first = Sjis("10時00分 ") + std::string(20, 'a') + Sjis("様からメッセージです") + "\r\n" +
                            std::string(300, 'x') + "\r\n";
  const std::string second = Sjis("10時01分 ") + std::string(20, 'b') + Sjis("様からメッセージです") +
                             "\r\n" + std::string(300, 'y') + "\r\n";
  ASSERT_EQ(first.size(), 353u);
  WriteFileText(MessagePath("004"), Scrambled(first) + Scrambled(second));
  std::string taken;
  ASSERT_TRUE(TakeMessages(dir, "004", taken).ok());
  EXPECT_EQ(taken, first + second);
  EXPECT_FALSE(PathExists(MessagePath("004")));
}

TEST_F(MessageFile, TakingWithoutAFileGivesNothingAndAGoneDirectorySaysSo) {
  std::string taken = "old";
  ASSERT_TRUE(TakeMessages(dir, "004", taken).ok());
  EXPECT_EQ(taken, "");

  SharedDir gone(env, prompt, tmp / "unplugged");
  EXPECT_EQ(TakeMessages(gone, "004", taken).dos, kDosInvalidDrive);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(MessageFile, AFileThatCannotBeTakenStaysWholeForTheNextTake) {
  // Not opened, or opened and read but not removed: nothing is taken, and
  // the file is not emptied (an empty one would turn senders away).
  for (FaultEnv::PathHook FaultEnv::*hook : {&FaultEnv::openFault, &FaultEnv::unlinkFault}) {
    WriteFileText(MessagePath("004"), Scrambled("kept"));
    env.*hook = [](const std::string& path) { return path.ends_with("message.yra") ? EIO : 0; };
    std::string taken;
    EXPECT_FALSE(TakeMessages(dir, "004", taken).ok());
    EXPECT_EQ(taken, "");
    EXPECT_EQ(ReadText(MessagePath("004")), Scrambled("kept"));
    if (hook == &FaultEnv::unlinkFault) {
      EXPECT_FALSE(prompt.messages.empty());  // read, then refused: said
    }
    prompt.messages.clear();
    env.*hook = nullptr;
    ASSERT_TRUE(TakeMessages(dir, "004", taken).ok());
    EXPECT_EQ(taken, "kept");
  }
}

}  // namespace
}  // namespace yoriai::test
