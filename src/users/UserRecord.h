#pragma once
// USERREC, the 64-byte record of the user registry (regist.yra in the root
// of the network directory) and of each user's display list (regist.yra in
// the mailbox directory). Texts are NUL-terminated Shift-JIS; every byte
// outside the fields is zero.
//
//   offset width field
//   0      21    display name, at most 20 bytes
//   21     4     user number as "%03d", NUL-terminated
//   25     1     zero
//   26     2     user number, 16-bit little-endian (1 to 999)
//   28     21    login name, at most 20 bytes; empty for users registered
//                from the name list (always empty in the display list)
//   49     15    zero
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/OneLineText.h"

namespace yoriai {

constexpr size_t kUserRecordSize = 64;
constexpr size_t kUserNameMax = 20;
constexpr int kMaxUserNumber = 999;

struct UserRecord {
  std::string name;        // Shift-JIS, at most 20 bytes
  std::string numberText;  // "%03d" as stored (may be damaged in a bad file)
  int number = 0;          // the 16-bit integer field
  std::string login;       // Shift-JIS, at most 20 bytes

  bool operator==(const UserRecord&) const = default;
};

// A record for user `number` with the number text made from it.
UserRecord MakeUserRecord(std::string name, int number, std::string login = {});
std::array<uint8_t, kUserRecordSize> EncodeUserRecord(const UserRecord& record);
UserRecord DecodeUserRecord(std::span<const uint8_t, kUserRecordSize> bytes);

// Names and login names hold no control character (platform/OneLineText.h),
// refused with the one message of every one-line text.
inline constexpr const char* kUserTextHasControl = kControlCharacterRefused;

// "%03d" of a user number.
std::string UserNumberText(int number);
// True when `text` is exactly three decimal digits naming 1..999, the only
// form of a user number text read from a shared file that may name a
// mailbox directory.
bool IsUserNumberText(std::string_view text);

// A display-order line: the display name, a tab and the number text.
std::string DisplayLine(const UserRecord& user);
// The display-list record of a line: the name before the first tab, the
// number text after it, the number text's decimal value (0 when it names
// no user) and no login name.
UserRecord DisplayListRecord(std::string_view line);

}  // namespace yoriai
