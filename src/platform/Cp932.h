#pragma once
// Code page 932 (Shift-JIS with the NEC and IBM rows, 0x5C kept as the
// backslash) through glibc iconv. Core code keeps texts as these bytes;
// conversion happens once, at the user's edge. Invalid input is reported,
// never dropped silently.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace yoriai {

struct CodecError {
  size_t offset = 0;  // byte offset of the first byte that could not be converted
};

// Shift-JIS bytes to UTF-8. On failure returns nullopt and fills `error`.
std::optional<std::string> SjisToUtf8(std::string_view sjis, CodecError* error = nullptr);
// Whether SjisToUtf8 would convert `bytes`, without building the text.
bool IsSjis(std::string_view bytes);
// UTF-8 to Shift-JIS bytes; text that Shift-JIS cannot hold fails.
std::optional<std::string> Utf8ToSjis(std::string_view utf8, CodecError* error = nullptr);

// Shift-JIS of one of the program's own texts (written in UTF-8 in the
// source, always within Shift-JIS); empty if a text ever were not.
std::string ProgramTextSjis(std::string_view utf8);

// Shift-JIS to UTF-8 for display of stored data: an invalid byte becomes
// U+FFFD so a damaged record still shows what can be read.
std::string SjisToUtf8Lossy(std::string_view sjis);

// A text file of this machine in UTF-8 with LF line ends, whichever of
// the encodings it is in: UTF-8 with or without a byte-order mark, or
// Shift-JIS (CR LF, LF or CR line ends alike). nullopt for bytes that are
// neither, or that hold a NUL (no text file does).
std::optional<std::string> TextFileToUtf8(std::string_view bytes);

// True for the first byte of a two-byte Shift-JIS character.
constexpr bool IsSjisLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The longest prefix of `sjis` of at most `maxBytes` bytes that does not end
// inside a two-byte character.
size_t SjisPrefixLength(std::string_view sjis, size_t maxBytes);

}  // namespace yoriai
