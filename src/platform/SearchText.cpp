#include "platform/SearchText.h"

#include <array>
#include <cstdint>
#include <vector>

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

// The folded form of UTF-8 text (bytes that are not UTF-8 are dropped):
// the definition the Shift-JIS table below is built from.
std::string FoldUtf8(std::string_view utf8) {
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

// Every Shift-JIS character and its folded form, so a stored text is
// folded without converting it: an entry below 0x100 is one byte, else a
// lead and a trail byte.
class FoldTable {
 public:
  FoldTable() {
    for (int b = 0; b < 0x100; ++b) single_[size_t(b)] = Fold(std::string(1, char(b)), uint16_t(b));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsSjisLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        const uint16_t code = uint16_t(lead << 8 | trail);
        double_[code] = Fold(std::string{char(lead), char(trail)}, code);
      }
    }
    for (int kana = 0xA6; kana <= 0xDD; ++kana) {
      for (int mark = 0; mark < 2; ++mark) {
        const std::string pair{char(kana), char(0xDE + mark)};
        const std::string folded = Utf8ToSjis(FoldUtf8(SjisToUtf8(pair).value_or(""))).value_or("");
        marked_[size_t(kana - 0xA6)][size_t(mark)] = folded.size() == 2 ? Code(folded) : 0;
      }
    }
  }

  // Appends the folded form of `sjis` to `out`.
  void Apply(std::string_view sjis, std::string& out) const {
    out.reserve(out.size() + sjis.size() * 2);
    for (size_t i = 0; i < sjis.size();) {
      const auto b = static_cast<unsigned char>(sjis[i]);
      uint16_t code;
      if (IsSjisLeadByte(b) && i + 1 < sjis.size()) {
        code = double_[size_t(b << 8 | static_cast<unsigned char>(sjis[i + 1]))];
        i += 2;
      } else {
        const auto mark = i + 1 < sjis.size() ? static_cast<unsigned char>(sjis[i + 1]) : 0;
        const uint16_t joined = b >= 0xA6 && b <= 0xDD && (mark == 0xDE || mark == 0xDF)
                                    ? marked_[size_t(b - 0xA6)][size_t(mark - 0xDE)]
                                    : 0;
        code = joined ? joined : single_[b];
        i += joined ? 2 : 1;
      }
      if (code >= 0x100) out += char(code >> 8);
      out += char(code & 0xFF);
    }
  }

 private:
  static uint16_t Code(const std::string& sjis) {
    return sjis.size() == 1
               ? static_cast<unsigned char>(sjis[0])
               : uint16_t(static_cast<unsigned char>(sjis[0]) << 8 | static_cast<unsigned char>(sjis[1]));
  }
  // The folded form of one character, or the character itself when it
  // has no Unicode form or its folded form none in Shift-JIS.
  static uint16_t Fold(const std::string& sjis, uint16_t self) {
    const auto utf8 = SjisToUtf8(sjis);
    if (!utf8) return self;
    const auto folded = Utf8ToSjis(FoldUtf8(*utf8));
    return folded && (folded->size() == 1 || folded->size() == 2) ? Code(*folded) : self;
  }

  std::array<uint16_t, 0x100> single_{};
  std::vector<uint16_t> double_ = std::vector<uint16_t>(0x10000);
  std::array<std::array<uint16_t, 2>, 0xDD - 0xA6 + 1> marked_{};
};

const FoldTable& Table() {
  static const FoldTable table;
  return table;
}

// The byte length of the character at the start of folded text.
size_t CharLength(std::string_view s, size_t at) {
  return IsSjisLeadByte(static_cast<unsigned char>(s[at])) && at + 1 < s.size() ? 2 : 1;
}

}  // namespace

SearchText::SearchText(std::string_view utf8) {
  // A text Shift-JIS cannot write is in no stored text.
  const auto sjis = Utf8ToSjis(FoldUtf8(utf8));
  if (!sjis) {
    unwritable_ = true;
    return;
  }
  Table().Apply(*sjis, folded_);
}

bool SearchText::FoundIn(std::string_view sjis) const {
  if (unwritable_) return false;
  if (folded_.empty()) return true;
  std::string text;
  Table().Apply(sjis, text);
  // A match counts only where a character starts, never from a trail byte.
  size_t boundary = 0;
  for (size_t at = text.find(folded_); at != std::string::npos; at = text.find(folded_, at + 1)) {
    while (boundary < at) boundary += CharLength(text, boundary);
    if (boundary == at) return true;
  }
  return false;
}

}  // namespace yoriai
