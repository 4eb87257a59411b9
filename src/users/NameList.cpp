// regist.txt, the names an administrator lists for registration.
#include "platform/Cp932.h"
#include "users/UserRegistry.h"

namespace yoriai {

std::vector<std::string> ParseNameList(std::string_view bytes) {
  std::vector<std::string> entries;
  std::string current;
  for (char c : bytes) {
    if (c == '\r') {
      entries.push_back(std::move(current));  // an empty line is an empty entry
      current.clear();
    } else if (c == '\n') {
      current.clear();  // after CR this is empty; a line ended by LF alone is dropped
    } else {
      current.push_back(c);
      if (current.size() == kNameListEntryMax) {
        // A long line becomes several entries, cut between characters: a
        // lead byte at the cut starts the next entry.
        size_t keep = SjisPrefixLength(current, kNameListEntryMax);
        entries.push_back(current.substr(0, keep));
        current.erase(0, keep);
      }
    }
  }
  return entries;  // bytes after the last CR are no entry
}

Status LoadNameList(const SharedDir& dir, NameList& out) {
  out = {};
  SharedFile f = dir.OpenShared(dir.MakeNetPath(kNameListName), kOpenRead);
  if (!f.ok()) return f.status();
  std::vector<uint8_t> bytes;
  Status s = f.ReadAll(bytes, kNameListMaxBytes);
  (void)f.ModTime(out.stamp);  // 0 when it cannot be told
  Status c = dir.CloseShared(f);
  if (!s.ok()) return s;
  out.entries = ParseNameList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return c;
}

}  // namespace yoriai
