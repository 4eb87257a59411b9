#include "platform/SearchText.h"

#include "platform/Cp932.h"

namespace yoriai {
namespace {

// U+FF61 to U+FF9F in their full-width forms.
constexpr char32_t kHalfWidthKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};
constexpr char32_t kVoicedMark = 0xFF9E, kSemiVoicedMark = 0xFF9F;

// The kana `base` with a sound mark as one character; 0 when it takes none.
char32_t WithMark(char32_t base, char32_t mark) {
  const bool hRow = base >= 0x30CF && base <= 0x30DB && (base - 0x30CF) % 3 == 0;
  if (mark == kSemiVoicedMark) return hRow ? base + 2 : 0;
  if (base == 0x30A6) return 0x30F4;  // ウ゛ is ヴ
  const bool kToT =
      base >= 0x30AB && base <= 0x30C8 && base != 0x30C3 &&
      ((base <= 0x30C2 && (base - 0x30AB) % 2 == 0) || (base >= 0x30C4 && (base - 0x30C4) % 2 == 0));
  return kToT || hRow ? base + 1 : 0;
}

char32_t Folded(char32_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width ASCII
  if (c == 0x3000) c = ' ';
  if (c >= 0xFF61 && c <= 0xFF9F) c = kHalfWidthKana[c - 0xFF61];
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) return c + 0x20;  // Greek
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;                 // Cyrillic
  if (c == 0x0401) return 0x0451;
  return c;
}

void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// The code point at `i`, moving past it; 0 for a byte that starts none.
char32_t Next(std::string_view s, size_t& i) {
  const unsigned char b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0 || i + size_t(more) > s.size()) return 0;
  char32_t c = b & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    const unsigned char t = static_cast<unsigned char>(s[i]);
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3F);
    ++i;
  }
  return c;
}

}  // namespace

std::string FoldForSearch(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  char32_t pending = 0;  // a kana that a following sound mark may join
  for (size_t i = 0; i < utf8.size();) {
    const char32_t raw = Next(utf8, i);
    if (raw == 0) continue;
    if (pending && (raw == kVoicedMark || raw == kSemiVoicedMark)) {
      if (const char32_t joined = WithMark(pending, raw)) {
        Append(out, joined);
        pending = 0;
        continue;
      }
    }
    if (pending) Append(out, pending);
    pending = 0;
    const char32_t c = Folded(raw);
    if (raw >= 0xFF61 && raw <= 0xFF9D) {
      pending = c;
    } else {
      Append(out, c);
    }
  }
  if (pending) Append(out, pending);
  return out;
}

bool SearchText::FoundIn(std::string_view sjis) const {
  if (folded_.empty()) return true;
  return FoldForSearch(SjisToUtf8Lossy(sjis)).find(folded_) != std::string::npos;
}

}  // namespace yoriai
