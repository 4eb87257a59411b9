/*
 * Finds control characters in stored or typed text and replaces them with a visible mark. The
 * Shift-JIS functions test single bytes, while the UTF-8 ones go through ControlAt, because a C1
 * control takes two bytes there.
 */
#include "platform/OneLineText.h"

#include <algorithm>

namespace yoriai {
namespace {

constexpr char kMarkSjis[] = "\x81\xAC";  // 〓

}  // namespace

bool HasControlCharacter(std::string_view sjis) {
  return std::any_of(sjis.begin(), sjis.end(), [](char c) { return IsControlByte(uint8_t(c)); });
}

// The length of the control character at `i` of UTF-8 `utf8` (U+0080 to
// U+009F are C2 80 to C2 9F), 0 when there is none.
static size_t ControlAt(std::string_view utf8, size_t i) {
  const auto c = uint8_t(utf8[i]);
  if (IsControlByte(c)) return 1;
  const bool c1 =
      c == 0xC2 && i + 1 < utf8.size() && uint8_t(utf8[i + 1]) >= 0x80 && uint8_t(utf8[i + 1]) <= 0x9F;
  return c1 ? 2 : 0;
}

bool HasControlCharacterUtf8(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (ControlAt(utf8, i) != 0) return true;
  }
  return false;
}

std::string MarkControlCharactersUtf8(std::string_view utf8) {
  std::string shown;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const size_t control = ControlAt(utf8, i);
    if (control == 0) {
      shown += utf8[i];
      continue;
    }
    shown += "\xE3\x80\x93";  // 〓
    // Skips the second byte of a C1 control, so the pair gives one mark: C2 85 at i = 4 adds 1,
    // and the loop goes on at 6.
    i += control - 1;
  }
  return shown;
}

std::string MarkControlCharacters(std::string_view sjis, std::string_view keep) {
  std::string shown;
  shown.reserve(sjis.size());
  for (char c : sjis) {
    // With a keep of "\n", line ends stay and a tab is still marked. The mark has two bytes, so
    // the result can be longer than the input.
    if (IsControlByte(uint8_t(c)) && keep.find(c) == std::string_view::npos) {
      shown += kMarkSjis;
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace yoriai
