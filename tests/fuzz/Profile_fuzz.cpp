// A settings file of any content, as the readers see it: reading through
// the layer never fails or crashes and gives the text the bytes parse to,
// a text we wrote parses back to itself, and a value never fills its
// buffer nor loses more than a cut character. Writing on such files is
// ProfileRoundTrip_fuzz's.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzNetDir.h"
#include "store/Profile.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  const Profile profile(net.dir(), net.Put("005/yra.ini", data, size));
  const ProfileText text = profile.Read();
  const std::string written = text.Serialize();
  if (written !=
      ProfileText::Parse(std::string_view(reinterpret_cast<const char*>(data), size)).Serialize()) {
    std::abort();
  }
  if (ProfileText::Parse(written).Serialize() != written) std::abort();

  const std::optional<std::string> value = text.Find("Yoriai", "NetDir");
  const std::string_view whole = value ? std::string_view(*value) : "-";
  for (size_t buffer : {1, 2, 9, 256}) {
    const std::string got = text.GetString("Yoriai", "NetDir", "-", buffer);
    // At most one character short of the buffer, and what the file holds.
    if (got.size() >= buffer || got.size() + 2 < std::min(whole.size() + 1, buffer) ||
        whole.substr(0, got.size()) != got) {
      std::abort();
    }
  }
  return 0;
}
