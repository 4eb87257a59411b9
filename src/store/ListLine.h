#pragma once
// The pieces the lines of lists are built of (store/ListFile.h), appended
// to one buffer without formatting calls: numbers as printf prints them,
// dates, and other users' texts with their control characters marked.
#include <string>
#include <string_view>

#include "store/ListRecord.h"

namespace yoriai {

// Appends `value` as printf's "%<width>d" (pad ' ') or "%0<width>d" (pad
// '0') does.
void AppendNumber(std::string& line, int value, int width, char pad);
// "%2d/%2d" of a date's month (shown one-based) and day, or "%02d/%02d"
// with pad '0'.
void AppendMonthDay(std::string& line, const DateTime& d, char pad);
// "%2d/%2d %2d:%2d", or "%02d/%02d %02d:%02d" with pad '0'.
void AppendMonthDayTime(std::string& line, const DateTime& d, char pad);
// Appends another user's text (a name, a title): a control character in
// it shows as "〓" (platform/OneLineText.h), never as a column or a line
// of its own.
void AppendShownText(std::string& line, std::string_view text);
// The record's title as the user reads it (unscrambled when the flags say
// so), marked as AppendShownText marks.
void AppendTitle(std::string& line, const ListRecord& rec);
// Cuts what was appended from `start` on to at most `maxBytes` without
// splitting a two-byte character.
void CutColumn(std::string& line, size_t start, size_t maxBytes);

}  // namespace yoriai
