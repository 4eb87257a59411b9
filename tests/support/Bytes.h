#pragma once
// Builders for fixtures written from the formats, byte by byte, so a reader
// and a writer that are wrong the same way cannot both pass.
#include <cstdint>
#include <string>
#include <vector>

namespace yoriai::test {

class Bytes {
 public:
  explicit Bytes(size_t size = 0) : data_(size, 0) {}
  Bytes& U8(size_t offset, uint8_t v);
  Bytes& U16(size_t offset, uint16_t v);                // little-endian
  Bytes& Text(size_t offset, const std::string& sjis);  // no terminator added
  // The nine 16-bit fields of a date-time block at offset.
  Bytes& Date(size_t offset, int sec, int min, int hour, int mday, int mon0, int year1900, int wday = 0,
              int yday = 0, int isdst = 0);
  Bytes& Append(const Bytes& other);
  const std::vector<uint8_t>& data() const { return data_; }
  size_t size() const { return data_.size(); }

 private:
  void Grow(size_t end);
  std::vector<uint8_t> data_;
};

// UTF-8 literal to Shift-JIS bytes (test fixtures only; aborts on failure).
std::string Sjis(const std::string& utf8);
// A text as the stored files hold it scrambled: every byte shifted up by one.
std::string Scrambled(std::string text);

}  // namespace yoriai::test
