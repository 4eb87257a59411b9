#include "store/ListLine.h"

#include "platform/Cp932.h"
#include "platform/OneLineText.h"
#include "store/Scramble.h"

namespace yoriai {
namespace {

void AppendAnyNumber(std::string& line, int value, int width, char pad) {
  char digits[12];
  int n = 0;
  unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const int length = n + (value < 0 ? 1 : 0);
  const size_t fill = width > length ? size_t(width - length) : 0;
  if (pad == ' ') line.append(fill, ' ');
  if (value < 0) line += '-';
  if (pad == '0') line.append(fill, '0');
  while (n > 0) line += digits[--n];
}

// Marks the control characters of what was appended from `start` on.
void MarkFrom(std::string& line, size_t start) {
  if (!HasControlCharacter(std::string_view(line).substr(start))) return;
  const std::string marked = MarkControlCharacters(std::string_view(line).substr(start));
  line.resize(start);
  line += marked;
}

}  // namespace

// Months, days, hours and minutes (two digits) without the digit loop.
void AppendNumber(std::string& line, int value, int width, char pad) {
  if (width != 2 || value < 0 || value >= 100) return AppendAnyNumber(line, value, width, pad);
  const char digits[2] = {value < 10 ? pad : char('0' + value / 10), char('0' + value % 10)};
  line.append(digits, 2);
}

void AppendMonthDay(std::string& line, const DateTime& d, char pad) {
  AppendNumber(line, d.mon + 1, 2, pad);
  line += '/';
  AppendNumber(line, d.mday, 2, pad);
}

void AppendMonthDayTime(std::string& line, const DateTime& d, char pad) {
  AppendMonthDay(line, d, pad);
  line += ' ';
  AppendNumber(line, d.hour, 2, pad);
  line += ':';
  AppendNumber(line, d.min, 2, pad);
}

void AppendShownText(std::string& line, std::string_view text) {
  const size_t start = line.size();
  line += text;
  MarkFrom(line, start);
}

// Unscrambled in the line itself, and looked at for control characters
// in the same pass: no copy of the title is made on the way.
void AppendTitle(std::string& line, const ListRecord& rec) {
  const size_t start = line.size();
  line += rec.title;
  const int shift = rec.TitleScrambled() ? kScrambleShift : 0;
  bool control = false;
  for (size_t i = start; i < line.size(); ++i) {
    const auto c = uint8_t(uint8_t(line[i]) - shift);
    line[i] = char(c);
    control = control || IsControlByte(c);
  }
  if (control) MarkFrom(line, start);
}

void CutColumn(std::string& line, size_t start, size_t maxBytes) {
  line.resize(start + SjisPrefixLength(std::string_view(line).substr(start), maxBytes));
}

}  // namespace yoriai
