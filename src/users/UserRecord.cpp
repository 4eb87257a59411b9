#include "users/UserRecord.h"

#include "platform/Cp932.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace yoriai {
namespace {

constexpr size_t kNameOffset = 0;
constexpr size_t kNameWidth = 21;
constexpr size_t kNumberTextOffset = 21;
constexpr size_t kNumberTextWidth = 4;
constexpr size_t kNumberOffset = 26;
constexpr size_t kLoginOffset = 28;
constexpr size_t kLoginWidth = 21;

// Copies `text` into a zero-filled field, keeping room for the terminator
// and never ending inside a two-byte character.
void PutText(std::array<uint8_t, kUserRecordSize>& rec, size_t offset, size_t width,
             const std::string& text) {
  size_t n = SjisPrefixLength(text, width - 1);
  std::memcpy(rec.data() + offset, text.data(), n);
}

// The text up to the first NUL, or the whole field when a damaged record
// has none.
std::string GetText(std::span<const uint8_t, kUserRecordSize> rec, size_t offset, size_t width) {
  auto field = rec.subspan(offset, width);
  auto end = std::find(field.begin(), field.end(), uint8_t{0});
  return std::string(field.begin(), end);
}

}  // namespace

std::string UserNumberText(int number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", number);
  return buf;
}

bool IsUserNumberText(std::string_view text) {
  if (text.size() != 3) return false;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= kMaxUserNumber;
}

UserRecord MakeUserRecord(std::string name, int number, std::string login) {
  return UserRecord{std::move(name), UserNumberText(number), number, std::move(login)};
}

std::array<uint8_t, kUserRecordSize> EncodeUserRecord(const UserRecord& record) {
  std::array<uint8_t, kUserRecordSize> rec{};
  PutText(rec, kNameOffset, kNameWidth, record.name);
  PutText(rec, kNumberTextOffset, kNumberTextWidth, record.numberText);
  auto n = static_cast<uint16_t>(record.number);
  rec[kNumberOffset] = static_cast<uint8_t>(n & 0xFF);
  rec[kNumberOffset + 1] = static_cast<uint8_t>(n >> 8);
  PutText(rec, kLoginOffset, kLoginWidth, record.login);
  return rec;
}

UserRecord DecodeUserRecord(std::span<const uint8_t, kUserRecordSize> bytes) {
  UserRecord r;
  r.name = GetText(bytes, kNameOffset, kNameWidth);
  r.numberText = GetText(bytes, kNumberTextOffset, kNumberTextWidth);
  r.number = bytes[kNumberOffset] | (bytes[kNumberOffset + 1] << 8);
  r.login = GetText(bytes, kLoginOffset, kLoginWidth);
  return r;
}

}  // namespace yoriai
