/*
 * Reads the identity of a network directory from its file, or draws and stores one when that file
 * is empty. The file stays open from the read to the sync, and an identity is returned only when
 * the close succeeds too.
 */
#include "store/OfficeIdentity.h"

#include <algorithm>
#include <vector>

namespace yoriai {
namespace {

bool WellFormed(const std::string& id) {
  return id.size() == kOfficeIdentityDigits && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string Drawn(Env& env) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (size_t i = 0; i < kOfficeIdentityDigits; ++i) id += kHex[env.Random(16)];
  return id;
}

}  // namespace

std::optional<std::string> OfficeIdentity(const SharedDir& dir) {
  SharedFile f = dir.OpenShared(dir.MakeNetPath(kOfficeIdentityName), kOpenOrCreate);
  if (!f.ok()) return std::nullopt;
  std::vector<uint8_t> content;
  std::optional<std::string> id;
  if (f.ReadAll(content, 64).ok()) {
    std::string text(content.begin(), content.end());
    if (text.empty()) {
      text = Drawn(dir.env());
      const std::span<const uint8_t> bytes{reinterpret_cast<const uint8_t*>(text.data()), text.size()};
      // Set only after the sync, so an identity that may not have been stored is not handed out.
      if (f.WriteAt(0, bytes).ok() && f.Sync().ok()) id = text;
    } else if (WellFormed(text)) {
      // Any other content leaves `id` unset and the file as it is.
      id = text;
    }
  }
  if (!dir.CloseShared(f).ok()) return std::nullopt;
  return id;
}

}  // namespace yoriai
