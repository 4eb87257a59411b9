#pragma once
// Field access for the fixed-size records of the network directory: 16-bit
// little-endian integers and NUL-terminated Shift-JIS texts at given
// offsets, read and written byte by byte so the layout never depends on
// the machine.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "platform/Cp932.h"

namespace yoriai {

inline int16_t GetInt16(std::span<const uint8_t> rec, size_t offset) {
  return int16_t(uint16_t(rec[offset] | rec[offset + 1] << 8));
}

inline void PutInt16(std::span<uint8_t> rec, size_t offset, int value) {
  auto v = uint16_t(value);
  rec[offset] = uint8_t(v & 0xFF);
  rec[offset + 1] = uint8_t(v >> 8);
}

// The text up to the first NUL, or the whole field when a damaged record
// has none.
inline std::string GetText(std::span<const uint8_t> rec, size_t offset, size_t width) {
  auto field = rec.subspan(offset, width);
  auto end = std::find(field.begin(), field.end(), uint8_t{0});
  return std::string(field.begin(), end);
}

// Zero-fills the field and copies `text` into it, keeping room for the
// terminator and never ending inside a two-byte character.
inline void PutText(std::span<uint8_t> rec, size_t offset, size_t width, const std::string& text) {
  std::fill_n(rec.begin() + ptrdiff_t(offset), width, uint8_t{0});
  size_t n = SjisPrefixLength(text, width - 1);
  std::memcpy(rec.data() + offset, text.data(), n);
}

}  // namespace yoriai
