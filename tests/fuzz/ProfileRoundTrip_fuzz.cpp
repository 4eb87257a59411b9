// The profile writer on any file with any section, key and value (the
// input's NUL-separated parts): a write lands where the next read finds
// it, other keys stay as they were, and the file parses to what was
// written. The file before the write is parsed from its bytes, as a read
// through the layer would give it; the write and the read after it go
// through the layer.
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzNetDir.h"
#include "store/Profile.h"

using namespace yoriai;

namespace {

// The file, the section, the key and the value: the input cut at its first
// three NULs (the value keeps any later ones).
std::array<std::string_view, 4> Parts(const uint8_t* data, size_t size) {
  std::array<std::string_view, 4> parts;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (size_t i = 0; i < 3; ++i) {
    const size_t cut = rest.find('\0');
    parts[i] = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  parts[3] = rest;
  return parts;
}

// Blanks around a name or value, and quotes around a value, are the
// format's, not the text's: such texts do not read back as written.
bool ReadsBackAsWritten(std::string_view s, bool value) {
  if (s.empty()) return !value;
  const char first = s.front(), last = s.back();
  if (first == ' ' || first == '\t' || last == ' ' || last == '\t') return false;
  return !value || (first != '"' && first != '\'');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  const auto [file, section, key, value] = Parts(data, size);
  Profile profile(net.dir(),
                  net.Put("005/yra.ini", reinterpret_cast<const uint8_t*>(file.data()), file.size()));
  const ProfileText before = ProfileText::Parse(file);
  ProfileText edited = before;
  const bool accepted = edited.Set(section, key, value);
  const Status written = profile.WriteString(section, key, value);
  if (accepted != written.ok()) std::abort();
  if (!accepted) return 0;

  const ProfileText after = profile.Read();
  const std::string text = after.Serialize();
  if (text != edited.Serialize()) std::abort();
  if (ProfileText::Parse(text).Serialize() != text) std::abort();
  const auto found = after.Find(section, key);
  if (!found) std::abort();
  if (ReadsBackAsWritten(section, false) && ReadsBackAsWritten(key, false) &&
      ReadsBackAsWritten(value, true) && key.front() != ';' &&
      section.find_first_of("[]") == std::string_view::npos && *found != value) {
    std::abort();
  }
  // A key of another section keeps its value.
  if (section != "Other" && after.Find("Other", "Key") != before.Find("Other", "Key")) std::abort();
  return 0;
}
