/*
 * Converts user records between the fixed 64-byte form and strings, and display-list lines to and
 * from records. Encoding and decoding share one table of offsets, so a change to it changes both
 * directions and the files on disk. Number texts are made and checked here too, since they also
 * name mailbox directories.
 */
#include "users/UserRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "store/Profile.h"
#include "store/RecordField.h"

namespace yoriai {
namespace {

constexpr size_t kNameOffset = 0;
constexpr size_t kNameWidth = 21;
constexpr size_t kNumberTextOffset = 21;
constexpr size_t kNumberTextWidth = 4;
constexpr size_t kNumberOffset = 26;
// The name ends at byte 20 and the number text at 24; byte 25 is skipped. The text widths include
// the final NUL, so 21 holds 20 bytes of text.
constexpr size_t kLoginOffset = 28;
constexpr size_t kLoginWidth = 21;

}  // namespace

std::string UserNumberText(int number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", number);
  return buf;
}

bool IsUserNumberText(std::string_view text) {
  // Three digits at most keep n within 999, so the sum cannot overflow; "007" gives 7, while "000"
  // fails the lower bound.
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
  // Starting from zeros keeps byte 25 and the tail from 49 on zero, as no field writes them.
  std::array<uint8_t, kUserRecordSize> rec{};
  PutText(rec, kNameOffset, kNameWidth, record.name);
  PutText(rec, kNumberTextOffset, kNumberTextWidth, record.numberText);
  PutInt16(rec, kNumberOffset, record.number);
  PutText(rec, kLoginOffset, kLoginWidth, record.login);
  return rec;
}

UserRecord DecodeUserRecord(std::span<const uint8_t, kUserRecordSize> bytes) {
  UserRecord r;
  r.name = GetText(bytes, kNameOffset, kNameWidth);
  r.numberText = GetText(bytes, kNumberTextOffset, kNumberTextWidth);
  // The cast keeps the field unsigned: stored bytes FF FF give 65535, not -1.
  r.number = uint16_t(GetInt16(bytes, kNumberOffset));
  r.login = GetText(bytes, kLoginOffset, kLoginWidth);
  return r;
}

std::string DisplayLine(const UserRecord& user) { return user.name + '\t' + user.numberText; }

UserRecord DisplayListRecord(std::string_view line) {
  UserRecord record;
  const size_t tab = line.find('\t');
  // Without a tab the count is npos, so the whole line becomes the name and the number stays 0.
  record.name = std::string(line.substr(0, tab));
  if (tab != std::string_view::npos) record.numberText = std::string(line.substr(tab + 1));
  const int number = ParseProfileInt(record.numberText, 0);
  record.number = number >= 0 && number <= kMaxUserNumber ? number : 0;
  return record;
}

}  // namespace yoriai
