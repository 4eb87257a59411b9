// A settings file of any content: reading never fails or crashes, and a
// write lands where the next read finds it without disturbing the other
// lines. The file as it stands is parsed from the input's bytes (what a
// read through the layer gives, as the layer does not look at content);
// the write reads it through the layer, and the result is read back.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "platform/Profile.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  Profile profile(net.dir(), net.Put("005/yra.ini", data, size));
  ProfileText expected = ProfileText::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!expected.Set("FuzzSection", "FuzzKey", "value")) std::abort();

  if (profile.WriteString("FuzzSection", "FuzzKey", "value").ok()) {
    const ProfileText after = profile.Read();
    if (after.GetString("FuzzSection", "FuzzKey", "", 64) != "value") std::abort();
    // Every other line is as it was.
    if (after.Serialize() != expected.Serialize()) std::abort();
  }
  return 0;
}
