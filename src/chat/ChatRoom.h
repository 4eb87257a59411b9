#pragma once
// Entering, talking in and leaving the chat room, and what an open chat
// window polls. The files and their formats are in ChatFiles.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/ChatFiles.h"
#include "store/FilePresence.h"
#include "store/SharedDir.h"

namespace yoriai {

// Appends `me` to the member file (unless his record is there already, from
// an entering whose line failed or a copy that ended without leaving), then
// the entering line to the conversation (each file and the directory created
// when missing), so entering again after a failure lists him once.
// `shownLength` becomes the conversation's length before the entering line,
// so the new member sees his own entering line and nothing said before.
// Gives up at the first file that cannot be opened.
Status EnterChat(const SharedDir& dir, const ChatMember& me, int64_t& shownLength);

// Appends the said line; an empty text writes nothing.
Status SayLine(const SharedDir& dir, std::string_view handle, std::string_view text);

// Removes every record of `me`'s user number from the member file and
// appends the leaving line. When no other member remains, both files are
// deleted instead and the room starts empty. The member file stays locked
// from its reading until it is replaced or deleted, so a member who enters
// meanwhile waits and then lands in the new file.
Status LeaveChat(const SharedDir& dir, const ChatMember& me);

// The conversation text that arrived after `shownLength`, unscrambled, and
// `shownLength` set to the file's length. A file that shrank (the room was
// emptied and started again) only resets the length; a missing file gives
// nothing and says nothing.
std::string PollConversation(const SharedDir& dir, int64_t& shownLength);

// The members present, in order of entering; a tail that is not a whole
// record (a writer died) is left out. A missing file is no members.
Status ReadChatMembers(const SharedDir& dir, std::vector<ChatMember>& out);

// The members present, into `shown` when they differ from it (`changed`:
// the member list is to be filled again). Fails, saying nothing and
// changing nothing, while the member file cannot be read or the network
// directory cannot be reached; a missing file is no members.
Status PollMembers(const SharedDir& dir, std::vector<ChatMember>& shown, bool& changed);

// The whole conversation, unscrambled; a missing file is an empty room.
Status ReadConversation(const SharedDir& dir, std::string& text);

// What an open chat window polls, kept from poll to poll: the length of
// the conversation shown, the members shown, and the conversation file as
// a stat found it at the last poll that read everything. Every change of
// the room shows in the conversation: entering, saying and leaving append
// a line, and the last one out removes it. So a poll whose stat finds the
// file as it was (identity, size and time), with a time older than
// kUntrustedListingSec, reads nothing; any other poll reads the new text
// and the members, also while the time is so recent that a second change
// within the same tick of a coarse clock would not move it.
class ChatPoll {
 public:
  // `shownLength`: where the conversation shown ends (EnterChat's).
  explicit ChatPoll(int64_t shownLength) : shownLength_(shownLength) {}

  struct News {
    std::string text;                                // new conversation text, unscrambled, CR LF
    std::optional<std::vector<ChatMember>> members;  // when they changed
  };
  News Poll(const SharedDir& dir);

 private:
  int64_t shownLength_;
  std::vector<ChatMember> shownMembers_;
  std::string path_;  // the conversation, as spelled on disk when last found
  StatWatch watch_;
};

// The chat window's polling count, kept for the whole run of the program:
// a window opened later goes on counting where the last one stopped.
class ChatPollCounter {
 public:
  // One tick of the one-second timer; true when the conversation and the
  // members are polled at this tick. Every `chatCheckSec` ticks; with 0,
  // only at the first tick of the run.
  bool Tick(int chatCheckSec);

 private:
  int counter_ = 0;
};

}  // namespace yoriai
