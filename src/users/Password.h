#pragma once
// The password file yra.yra in a mailbox directory.
//
// Written form: a libsodium Argon2id string (crypto_pwhash_str), the salt
// and the digest in one NUL-free text; its length is never 18.
// Old form, still read: exactly 18 bytes, a 16-bit little-endian key, then
// eight 16-bit words, word i being password byte i (sign-extended, 0 past
// the end) plus the key. It is replaced at the next change.
// No file, or an empty one, is the empty password.
#include <span>
#include <string>
#include <string_view>

#include "store/SharedDir.h"

namespace yoriai {

constexpr size_t kPasswordMax = 8;
constexpr size_t kLegacyPasswordFileSize = 18;

// What typed passwords are compared with.
struct PasswordCheck {
  enum class Kind { kEmpty, kLegacy, kDigest } kind = Kind::kEmpty;
  std::string value;  // kLegacy: the decoded password; kDigest: the stored string
};

PasswordCheck LoadPassword(const SharedDir& dir, std::string_view userNumberText);
bool CheckPassword(const PasswordCheck& check, std::string_view typed);
// Stores a new digest of `password` and returns the check value of it in
// `check` (also when the file could not be written: the new password then
// holds for this run only, and the failure is returned).
Status SavePassword(const SharedDir& dir, std::string_view userNumberText, std::string_view password,
                    PasswordCheck& check);

// The 18-byte old form (for tests and conversion).
std::string DecodeLegacyPassword(std::span<const uint8_t> bytes);

}  // namespace yoriai
