#pragma once
// What the floors read and write of the stored formats, in bare code: a
// 16-bit little-endian field, a NUL-terminated text, a two-digit number,
// a Shift-JIS prefix. Written here from the formats, never with the
// program's own record or line code, so a floor sees what that code costs.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace yoriai::bench {

inline int Int16At(const uint8_t* rec, size_t offset) { return int16_t(rec[offset] | rec[offset + 1] << 8); }

// The NUL-terminated text of at most `width` bytes at `offset`.
inline std::string_view TextAt(const uint8_t* rec, size_t offset, size_t width) {
  const char* text = reinterpret_cast<const char*>(rec + offset);
  return {text, ::strnlen(text, width)};
}

// "%2d" of a month, day, hour or minute.
inline void Put2(std::string& line, int value) {
  if (value >= 0 && value < 100) {
    line += value < 10 ? ' ' : char('0' + value / 10);
    line += char('0' + value % 10);
  } else {
    line += std::to_string(value);
  }
}

// Bytes of `text` that fit `max` without cutting a two-byte character.
inline size_t SjisFit(std::string_view text, size_t max) {
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t c = uint8_t(text[i]);
    const size_t width = (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc) ? 2 : 1;
    if (i + width > max || i + width > text.size()) break;
    i += width;
  }
  return i;
}

inline bool IsControlByte(uint8_t c) { return c < 0x20 || c == 0x7F; }

// Every control byte of what was appended from `start` on (known to hold
// one) shown as "〓", as each one-line text read from the share is.
inline void MarkControls(std::string& line, size_t start) {
  std::string marked;
  for (size_t i = start; i < line.size(); ++i) {
    if (IsControlByte(uint8_t(line[i]))) {
      marked += "\x81\xac";
    } else {
      marked += line[i];
    }
  }
  line.resize(start);
  line += marked;
}

// MarkControls where the appended text holds a control byte.
inline void MarkAnyControls(std::string& line, size_t start) {
  for (size_t i = start; i < line.size(); ++i) {
    if (IsControlByte(uint8_t(line[i]))) return MarkControls(line, start);
  }
}

// "%02d" of a month, day, hour or minute.
inline void Put02(std::string& line, int value) {
  if (value >= 0 && value < 100) {
    line += char('0' + value / 10);
    line += char('0' + value % 10);
  } else {
    line += std::to_string(value);
  }
}

}  // namespace yoriai::bench
