#pragma once
// One-line stored texts: titles, callers, destinations, free texts,
// handles, names, group and board titles. Every copy shows them in lists
// whose columns are tabs and whose rows are lines, and yoriai-cli prints
// them to terminals; a control character in one would add, hide or forge a
// line or a column, or reach a terminal as a command. So a user may not
// type one (the C0 range, DEL, and the C1 range where the text is still
// Unicode), and one that another copy stored anyway is shown as a mark.
//
// Shift-JIS has no two-byte character with a byte below 0x20 or 0x7F, so
// a byte scan finds every control character of the stored form.
#include <string>
#include <string_view>

namespace yoriai {

// The one message a typed control character is refused with.
inline constexpr char kControlCharacterRefused[] = "制御文字（タブ・改行など）は使えません";

// A C0 control character or DEL: a byte of the stored form no two-byte
// character holds.
constexpr bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// True when Shift-JIS `sjis` holds a C0 control character or DEL.
bool HasControlCharacter(std::string_view sjis);
// True when UTF-8 `utf8` holds a C0 or C1 control character or DEL.
bool HasControlCharacterUtf8(std::string_view utf8);

// `sjis` with each control character not in `keep` replaced by the mark
// "〓" (the character a text shows for one it cannot show).
std::string MarkControlCharacters(std::string_view sjis, std::string_view keep = {});
// UTF-8 `utf8` with each C0 or C1 control character or DEL replaced by "〓".
std::string MarkControlCharactersUtf8(std::string_view utf8);

}  // namespace yoriai
