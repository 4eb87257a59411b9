// A settings file of any content: reading never fails or crashes, a text we
// wrote parses back to itself, and a write lands without disturbing the
// other lines. The file as it stands is parsed from the input's bytes (what
// a read through the layer gives, as the layer does not look at content);
// the write reads it through the layer, and the result is read back.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "platform/Profile.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  Profile profile(net.dir(), net.Put("005/yra.ini", data, size));
  ProfileText before = ProfileText::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string text = before.Serialize();
  if (ProfileText::Parse(text).Serialize() != text) std::abort();

  if (profile.WriteString("FuzzSection", "FuzzKey", "value").ok()) {
    ProfileText after = profile.Read();
    if (after.GetString("FuzzSection", "FuzzKey", "", 64) != "value") std::abort();
    // Other keys are untouched.
    if (after.GetString("Yoriai", "NetDir", "-", 256) != before.GetString("Yoriai", "NetDir", "-", 256) ||
        after.GetInt("Yoriai", "UserNo", -1) != before.GetInt("Yoriai", "UserNo", -1)) {
      std::abort();
    }
  }
  return 0;
}
