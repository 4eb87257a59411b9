#include "users/Password.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace yoriai {
namespace {

constexpr const char* kPasswordFileName = "yra.yra";

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

std::string DecodeLegacyPassword(std::span<const uint8_t> bytes) {
  std::string password;
  if (bytes.size() != kLegacyPasswordFileSize) return password;
  const uint8_t key = bytes[0];
  for (size_t i = 0; i < kPasswordMax; ++i) {
    auto b = static_cast<uint8_t>(bytes[2 + 2 * i] - key);
    if (b == 0) break;
    password.push_back(static_cast<char>(b));
  }
  return password;
}

std::string PasswordUnreadableMessage(const PasswordCheck& check) {
  return kPasswordFileUnreadable + check.value + (check.reason.empty() ? "" : "\n" + check.reason);
}

PasswordCheck LoadPassword(const SharedDir& dir, std::string_view userNumberText) {
  const std::string path = dir.MakeUserPath(userNumberText, kPasswordFileName);
  // Read without the layer's own messages: the caller tells the user once,
  // with the layer's reason in the same message.
  SilentPrompt silent;
  const SharedDir quiet(dir, silent);
  const auto unreadable = [&](const Status& s) {
    return PasswordCheck{PasswordCheck::Kind::kUnreadable, path, RefusalMessage(s)};
  };
  SharedFile f = quiet.OpenShared(path, kOpenRead);
  if (!f.ok()) {
    const int dos = f.status().dos;
    return dos == kDosFileNotFound || dos == kDosPathNotFound ? PasswordCheck{} : unreadable(f.status());
  }
  std::vector<uint8_t> bytes;
  Status s = f.ReadAll(bytes);
  (void)quiet.CloseShared(f);
  if (!s.ok()) return unreadable(s);
  if (bytes.empty()) return {};
  if (bytes.size() == kLegacyPasswordFileSize) {
    return {PasswordCheck::Kind::kLegacy, DecodeLegacyPassword(bytes), {}};
  }
  return {PasswordCheck::Kind::kDigest, std::string(bytes.begin(), bytes.end()), {}};
}

bool IsWrittenDigest(std::string_view digest) {
  // A damaged digest (an embedded NUL, a foreign text) and one whose cost
  // settings are not the ones every copy writes: a planted file asking for
  // gigabytes and minutes of work must not stall a login.
  const std::string text(digest);
  return SodiumReady() && text.find('\0') == std::string::npos && text.rfind("$argon2id$", 0) == 0 &&
         crypto_pwhash_str_needs_rehash(text.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                        crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
}

bool CheckPassword(const PasswordCheck& check, std::string_view typed) {
  switch (check.kind) {
    case PasswordCheck::Kind::kEmpty:
      return typed.empty();
    case PasswordCheck::Kind::kLegacy:
      return typed == check.value;
    case PasswordCheck::Kind::kDigest:
      return IsWrittenDigest(check.value) &&
             crypto_pwhash_str_verify(check.value.c_str(), typed.data(), typed.size()) == 0;
    case PasswordCheck::Kind::kUnreadable:
      return false;
  }
  return false;
}

Status SavePassword(const SharedDir& dir, std::string_view userNumberText, std::string_view password,
                    PasswordCheck& check) {
  const std::string path = dir.MakeUserPath(userNumberText, kPasswordFileName);
  char digest[crypto_pwhash_STRBYTES];
  if (!SodiumReady() ||
      crypto_pwhash_str_alg(digest, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    // No digest could be made: the new password still holds for this run,
    // kept in memory only.
    check = {PasswordCheck::Kind::kLegacy, std::string(password), {}};
    return Status::Fail(kDosGeneralFailure, path);
  }
  const size_t length = std::strlen(digest);
  check = {PasswordCheck::Kind::kDigest, std::string(digest, length), {}};
  // Written whole or not at all, so a crash never leaves a password file
  // that accepts nothing (or, cut to 18 bytes, one read as the old form).
  return dir.ReplaceFile(path, std::span(reinterpret_cast<const uint8_t*>(digest), length));
}

}  // namespace yoriai
