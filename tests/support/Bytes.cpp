/*
 * Builds byte images for test fixtures. Each setter first extends the buffer with zeros up to the
 * end of its field, then overwrites in place and returns the same object, so calls can be chained
 * with offsets in any order.
 */
#include "Bytes.h"

#include <cstdlib>

#include "platform/Cp932.h"

namespace yoriai::test {

void Bytes::Grow(size_t end) {
  if (data_.size() < end) data_.resize(end, 0);
}

Bytes& Bytes::U8(size_t offset, uint8_t v) {
  Grow(offset + 1);
  data_[offset] = v;
  return *this;
}

Bytes& Bytes::U16(size_t offset, uint16_t v) {
  Grow(offset + 2);
  data_[offset] = uint8_t(v & 0xFF);
  data_[offset + 1] = uint8_t(v >> 8);
  return *this;
}

Bytes& Bytes::Text(size_t offset, const std::string& sjis) {
  Grow(offset + sjis.size());
  for (size_t i = 0; i < sjis.size(); ++i) data_[offset + i] = uint8_t(sjis[i]);
  return *this;
}

Bytes& Bytes::Date(size_t offset, int sec, int min, int hour, int mday, int mon0, int year1900, int wday,
                   int yday, int isdst) {
  const int fields[9] = {sec, min, hour, mday, mon0, year1900, wday, yday, isdst};
  // Field i lands at offset + 2 * i, 18 bytes in all; a negative value keeps its two's complement
  // form, so -1 is stored as FF FF.
  for (int i = 0; i < 9; ++i) U16(offset + 2 * size_t(i), uint16_t(int16_t(fields[i])));
  return *this;
}

Bytes& Bytes::Append(const Bytes& other) {
  data_.insert(data_.end(), other.data_.begin(), other.data_.end());
  return *this;
}

std::string Scrambled(std::string text) {
  // The addition is cut back to one byte, so 0xFF becomes 0x00.
  for (char& c : text) c = char(uint8_t(c) + 1);
  return text;
}

std::string Sjis(const std::string& utf8) {
  auto s = Utf8ToSjis(utf8);
  if (!s) std::abort();
  return *s;
}

}  // namespace yoriai::test
