// The profile writer on any file with any section, key and value (the
// input's NUL-separated parts): a write lands where the next read finds
// it, other keys stay as they were, and the file parses to what was
// written. The file before the write is parsed from its bytes, as a read
// through the layer would give it; the write and the read after it go
// through the layer.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzNetDir.h"
#include "platform/Profile.h"

using namespace yoriai;

namespace {

std::vector<std::string> Parts(const uint8_t* data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && parts.size() < 4) {
      parts.emplace_back();
    } else {
      parts.back().push_back(char(data[i]));
    }
  }
  parts.resize(4);
  return parts;
}

// Blanks around a name or value, and quotes around a value, are the
// format's, not the text's: such texts do not read back as written.
bool ReadsBackAsWritten(const std::string& s, bool value) {
  if (s.empty()) return !value;
  const char first = s.front(), last = s.back();
  if (first == ' ' || first == '\t' || last == ' ' || last == '\t') return false;
  return !value || (first != '"' && first != '\'');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  const std::vector<std::string> parts = Parts(data, size);
  const std::string &section = parts[1], &key = parts[2], &value = parts[3];
  Profile profile(net.dir(), net.Put("005/yra.ini", reinterpret_cast<const uint8_t*>(parts[0].data()),
                                     parts[0].size()));
  const ProfileText before = ProfileText::Parse(parts[0]);
  ProfileText edited = before;
  const bool accepted = edited.Set(section, key, value);
  const Status written = profile.WriteString(section, key, value);
  if (accepted != written.ok()) std::abort();
  if (!accepted) return 0;

  const ProfileText after = profile.Read();
  if (after.Serialize() != edited.Serialize()) std::abort();
  if (ProfileText::Parse(after.Serialize()).Serialize() != after.Serialize()) std::abort();
  const auto found = after.Find(section, key);
  if (!found) std::abort();
  if (ReadsBackAsWritten(section, false) && ReadsBackAsWritten(key, false) && ReadsBackAsWritten(value, true) &&
      key.front() != ';' && section.find_first_of("[]") == std::string::npos && *found != value) {
    std::abort();
  }
  // A key of another section keeps its value.
  if (section != "Other" && after.Find("Other", "Key") != before.Find("Other", "Key")) std::abort();
  return 0;
}
