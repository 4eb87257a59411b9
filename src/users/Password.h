#pragma once
// The password file yra.yra in a mailbox directory.
//
// Written form: a libsodium Argon2id string (crypto_pwhash_str), the salt
// and the digest in one NUL-free text; its length is never 18.
// Old form, still read: exactly 18 bytes, a 16-bit little-endian key, then
// eight 16-bit words, word i being password byte i (sign-extended, 0 past
// the end) plus the key. It is replaced at the next change.
// No file, or an empty one, is the empty password. A file that exists but
// cannot be read (held by another copy past the lock wait, refused by the
// rights, a directory, an I/O error) accepts no password at all: reading it
// as the empty one would let anyone in and let him set a new one.
#include <span>
#include <string>
#include <string_view>

#include "store/SharedDir.h"

namespace yoriai {

constexpr size_t kPasswordMax = 8;
constexpr size_t kLegacyPasswordFileSize = 18;

// What typed passwords are compared with.
struct PasswordCheck {
  enum class Kind { kEmpty, kLegacy, kDigest, kUnreadable } kind = Kind::kEmpty;
  // kLegacy: the decoded password; kDigest: the stored string; kUnreadable:
  // the file's path
  std::string value;
  // kUnreadable: why, when the shared-file layer can tell (a link, not a
  // regular file, too large); empty otherwise.
  std::string reason;
};

inline constexpr char kPasswordFileUnreadable[] = "パスワードファイルを読み込めません: ";
// kPasswordFileUnreadable with the file's path, for a kUnreadable check,
// and the reason on a line of its own when there is one: one message for
// one problem.
std::string PasswordUnreadableMessage(const PasswordCheck& check);

PasswordCheck LoadPassword(const SharedDir& dir, std::string_view userNumberText);
bool CheckPassword(const PasswordCheck& check, std::string_view typed);
// True for a digest in the form and with the cost settings that every copy
// writes (SavePassword); anything else accepts no password.
bool IsWrittenDigest(std::string_view digest);
// Stores a new digest of `password` and returns the check value of it in
// `check` (also when the file could not be written: the new password then
// holds for this run only, and the failure is returned).
Status SavePassword(const SharedDir& dir, std::string_view userNumberText, std::string_view password,
                    PasswordCheck& check);

// The 18-byte old form (for tests and conversion).
std::string DecodeLegacyPassword(std::span<const uint8_t> bytes);

}  // namespace yoriai
