/*
 * Turns members into fixed records and back, and builds the conversation lines and the paths of
 * both files. Nothing is read, written or scrambled here; that is left to the callers.
 */
#include "chat/ChatFiles.h"

#include "store/RecordField.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

// The fields lie end to end: 0 + 21 = 21, 21 + 5 = 26. Moving one makes existing member files
// unreadable.
constexpr size_t kHandleOffset = 0;
constexpr size_t kHandleWidth = 21;
constexpr size_t kNumberTextOffset = 21;
constexpr size_t kNumberTextWidth = 5;
constexpr size_t kNumberOffset = 26;

// Nothing is put between the parts, so `middle` brings its own spaces.
std::string Line(std::string_view handle, std::string_view middle, std::string_view text = {}) {
  std::string line(handle);
  line.append(middle).append(text).append("\r\n");
  return line;
}

}  // namespace

// Makes both forms of the number from one value, so they agree.
ChatMember MakeChatMember(std::string handle, int number) {
  return ChatMember{std::move(handle), UserNumberText(number), number};
}

std::array<uint8_t, kChatMemberSize> EncodeChatMember(const ChatMember& member) {
  // The braces zero the bytes no field covers.
  std::array<uint8_t, kChatMemberSize> rec{};
  PutText(rec, kHandleOffset, kHandleWidth, member.handle);
  PutText(rec, kNumberTextOffset, kNumberTextWidth, member.numberText);
  PutInt16(rec, kNumberOffset, member.number);
  return rec;
}

// Takes both number fields as stored, without comparing them.
ChatMember DecodeChatMember(std::span<const uint8_t, kChatMemberSize> bytes) {
  return ChatMember{GetText(bytes, kHandleOffset, kHandleWidth),
                    GetText(bytes, kNumberTextOffset, kNumberTextWidth), GetInt16(bytes, kNumberOffset)};
}

// The fixed parts of the lines are Shift-JIS bytes.
std::string ChatEnteringLine(std::string_view handle) {
  // さんが入ってきたよ～。
  return Line(handle,
              "\x82\xb3\x82\xf1\x82\xaa\x93\xfc\x82\xc1\x82\xc4\x82\xab\x82\xbd\x82\xe6\x81\x60\x81\x42");
}

// Handle "A" and text "hi" give "A > hi" and CR LF.
std::string ChatSaidLine(std::string_view handle, std::string_view text) { return Line(handle, " > ", text); }

std::string ChatLeavingLine(std::string_view handle) {
  // さんが出ていっちゃたよ～。
  return Line(handle,
              "\x82\xb3\x82\xf1\x82\xaa\x8f\x6f\x82\xc4\x82\xa2\x82\xc1\x82\xbf\x82\xe1\x82\xbd\x82\xe6\x81"
              "\x60\x81\x42");
}

std::string ChatMemberPath(const SharedDir& dir) { return dir.MakeUserPath(kChatDirectory, "user.yra"); }
std::string ChatConversationPath(const SharedDir& dir) {
  return dir.MakeUserPath(kChatDirectory, "chat.yra");
}

}  // namespace yoriai
