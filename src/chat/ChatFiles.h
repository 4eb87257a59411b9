#pragma once
// The two files of the chat room, in the directory `cha` of the network
// directory.
//
// Member file `cha/user.yra`: one 64-byte record per member present, in
// order of entering; a member who entered twice under two handles has two
// (entering again under the same handle adds none). Readers take every
// record as it stands. Texts are NUL-terminated Shift-JIS; every byte outside
// the fields is zero.
//
//   offset width field
//   0      21    handle name, at most 20 bytes
//   21     5     user number as "%03d", NUL-terminated
//   26     2     user number, signed 16-bit little-endian
//   28     36    zero
//
// Conversation file `cha/chat.yra`: text lines appended one after another,
// each scrambled (ScrambleText, kScrambleShift) on its own before it is
// written; no header, nothing else. Before scrambling a line is one of
//
//   entering    handle "さんが入ってきたよ～。" CR LF
//   said line   handle " > " text CR LF
//   leaving     handle "さんが出ていっちゃたよ～。" CR LF
//
// Both files are deleted when the last member leaves, and the room starts
// empty. A leaving member rewrites the member file without his records
// (through a temporary file renamed over it).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "store/SharedDir.h"

namespace yoriai {

inline constexpr char kChatDirectory[] = "cha";

constexpr size_t kChatMemberSize = 64;
constexpr size_t kChatHandleMax = 20;
// Bytes of one said text (the input line's limit).
constexpr size_t kChatTextMax = 126;

struct ChatMember {
  std::string handle;      // Shift-JIS, at most 20 bytes
  std::string numberText;  // "%03d" as stored
  int number = 0;

  bool operator==(const ChatMember&) const = default;
};

// A member record for user `number` with the number text made from it.
ChatMember MakeChatMember(std::string handle, int number);
std::array<uint8_t, kChatMemberSize> EncodeChatMember(const ChatMember& member);
ChatMember DecodeChatMember(std::span<const uint8_t, kChatMemberSize> bytes);

// The lines of the conversation file, unscrambled, CR LF included.
std::string ChatEnteringLine(std::string_view handle);
std::string ChatSaidLine(std::string_view handle, std::string_view text);
std::string ChatLeavingLine(std::string_view handle);

std::string ChatMemberPath(const SharedDir& dir);
std::string ChatConversationPath(const SharedDir& dir);

}  // namespace yoriai
