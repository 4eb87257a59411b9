/*
 * Converts text between code page 932 and UTF-8 through iconv. Three converters, created on first
 * use and shared by the callers, each guard their descriptor with their own mutex. Convert yields
 * the whole text or fails with the offset of the bad byte; SjisToUtf8Lossy uses that offset to
 * resume behind the damage. TextFileToUtf8 tries UTF-8 before Shift-JIS and then unifies the line
 * ends.
 */
#include "platform/Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace yoriai {
namespace {

// iconv descriptors are stateful; one per direction, used under a lock.
class Converter {
 public:
  // iconv_open takes the target encoding first. A failed open is kept as the value -1, which
  // Convert and Accepts test before they use the descriptor.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  // A copy would close the same descriptor a second time.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::optional<std::string> Convert(std::string_view in, CodecError* error) {
    std::lock_guard lock(mutex_);
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      if (error) error->offset = 0;
      return std::nullopt;
    }
    // Puts the descriptor back into its initial state, so nothing left by an earlier, perhaps
    // failed, conversion affects this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    // Four bytes for one covers the widest growth here, ASCII to UTF-32; 10 bytes of input get 48.
    // The extra 8 keep the buffer from being empty.
    out.resize(in.size() * 4 + 8);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
      if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
        if (errno == E2BIG) {
          size_t used = out.size() - dstLeft;
          out.resize(out.size() * 2);
          // resize may move the buffer, so the write position is worked out anew. With 46 of 48
          // bytes used, the buffer grows to 96 and 50 are left. src has already advanced, so the
          // loop goes on where iconv stopped.
          dst = out.data() + used;
          dstLeft = out.size() - used;
          continue;
        }
        // iconv stops in front of what it cannot convert: 4 of 10 bytes left means offset 6. A
        // character cut off at the end of the input fails here too.
        if (error) error->offset = in.size() - srcLeft;
        return std::nullopt;
      }
    }
    out.resize(out.size() - dstLeft);
    return out;
  }

  // Whether Convert would succeed, without keeping what it converts to.
  bool Accepts(std::string_view in) {
    std::lock_guard lock(mutex_);
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
      char buf[256];
      char* dst = buf;
      size_t dstLeft = sizeof buf;
      // A full scratch buffer is no failure: src has moved on, and the next turn starts with the
      // buffer empty again.
      if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) && errno != E2BIG)
        return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
  std::mutex mutex_;
};

Converter& ToUtf8() {
  static Converter c("UTF-8", "CP932");
  return c;
}
Converter& ToSjis() {
  static Converter c("CP932", "UTF-8");
  return c;
}

// Validates UTF-8 by converting it.
Converter& Utf8Check() {
  static Converter c("UTF-32LE", "UTF-8");
  return c;
}

std::string WithLfLineEnds(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR before an LF is dropped and the LF copied on the next turn, so "a\r\nb\rc" becomes
    // "a\nb\nc".
    if (text[i] != '\r') {
      out += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      out += '\n';  // a CR alone ends a line too
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> TextFileToUtf8(std::string_view bytes) {
  if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  const bool bom = bytes.starts_with(kBom);
  if (bom) bytes.remove_prefix(kBom.size());
  // Tried first because many UTF-8 texts would also pass as Shift-JIS and come out garbled. The
  // converted text serves only as proof; the bytes themselves are kept.
  if (Utf8Check().Convert(bytes, nullptr)) return WithLfLineEnds(std::string(bytes));
  // The mark declares UTF-8, so broken UTF-8 behind it is not tried as Shift-JIS.
  if (bom) return std::nullopt;
  if (auto text = SjisToUtf8(bytes)) return WithLfLineEnds(std::move(*text));
  return std::nullopt;
}

std::optional<std::string> SjisToUtf8(std::string_view sjis, CodecError* error) {
  return ToUtf8().Convert(sjis, error);
}

bool IsSjis(std::string_view bytes) { return ToUtf8().Accepts(bytes); }

std::optional<std::string> Utf8ToSjis(std::string_view utf8, CodecError* error) {
  return ToSjis().Convert(utf8, error);
}

std::string ProgramTextSjis(std::string_view utf8) { return Utf8ToSjis(utf8).value_or(std::string()); }

std::string SjisToUtf8Lossy(std::string_view sjis) {
  std::string out;
  while (!sjis.empty()) {
    CodecError err;
    if (auto whole = SjisToUtf8(sjis, &err)) return out + *whole;
    // The bytes before the failure are converted on their own. If the bad byte is at offset 3, the
    // first three are kept, one U+FFFD follows, and the next turn starts at 4 or 5.
    if (auto good = SjisToUtf8(sjis.substr(0, err.offset))) out += *good;
    out += "\xEF\xBF\xBD";
    // Skip the bad byte, or the whole pair when it starts a two-byte character.
    size_t skip =
        IsSjisLeadByte(static_cast<unsigned char>(sjis[err.offset])) && err.offset + 1 < sjis.size() ? 2 : 1;
    // At least one byte goes on each turn, so the loop ends even if the converter could not be
    // opened and the offset is 0 every time.
    sjis.remove_prefix(err.offset + skip);
  }
  return out;
}

size_t SjisPrefixLength(std::string_view sjis, size_t maxBytes) {
  size_t i = 0;
  while (i < sjis.size()) {
    size_t width = IsSjisLeadByte(static_cast<unsigned char>(sjis[i])) ? 2 : 1;
    // With two two-byte characters and a maximum of 3, the second would end at 4, so the result is
    // 2. A lead byte at the very end, without its second byte, is left out as well.
    if (i + width > maxBytes || i + width > sjis.size()) break;
    i += width;
  }
  return i;
}

}  // namespace yoriai
