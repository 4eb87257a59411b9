#include "platform/OneLineText.h"

#include <algorithm>

namespace yoriai {
namespace {

constexpr bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }
constexpr char kMarkSjis[] = "\x81\xAC";  // 〓

}  // namespace

bool HasControlCharacter(std::string_view sjis) {
  return std::any_of(sjis.begin(), sjis.end(), [](char c) { return IsControlByte(uint8_t(c)); });
}

bool HasControlCharacterUtf8(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = uint8_t(utf8[i]);
    if (IsControlByte(c)) return true;
    // U+0080 to U+009F are C2 80 to C2 9F.
    if (c == 0xC2 && i + 1 < utf8.size() && uint8_t(utf8[i + 1]) >= 0x80 && uint8_t(utf8[i + 1]) <= 0x9F) {
      return true;
    }
  }
  return false;
}

std::string MarkControlCharacters(std::string_view sjis, std::string_view keep) {
  std::string shown;
  shown.reserve(sjis.size());
  for (char c : sjis) {
    if (IsControlByte(uint8_t(c)) && keep.find(c) == std::string_view::npos) {
      shown += kMarkSjis;
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace yoriai
