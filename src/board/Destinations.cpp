/*
 * Reads and writes the lists of destinations, one entry per line of Shift-JIS text.
 * LoadDestinations takes the path of either the shared or a personal list and passes the bytes to
 * ParseDestinations; SaveDestinations writes the personal one.
 */
#include "board/Destinations.h"

#include "platform/Cp932.h"
#include "store/WholeFile.h"

namespace yoriai {

// A CR completes an entry, and an LF clears whatever has gathered since. "A\r\nB" gives "A" and
// "B", the last one needing no line end. An empty line gives an empty entry, and an overlong one
// is cut.
std::vector<std::string> ParseDestinations(std::string_view bytes) {
  std::vector<std::string> entries;
  std::string entry;
  for (char c : bytes) {
    if (c == '\r') {
      entries.push_back(entry.substr(0, SjisPrefixLength(entry, kDestinationLineMax)));
      entry.clear();
    } else if (c == '\n') {
      entry.clear();
    } else if (entry.size() <= kDestinationLineMax) {  // one byte past the buffer tells a cut character
      entry.push_back(c);
    }
  }
  if (!entry.empty()) entries.push_back(entry.substr(0, SjisPrefixLength(entry, kDestinationLineMax)));
  return entries;
}

std::string SharedDestinationsPath(const SharedDir& dir) { return dir.MakeNetPath(kDestinationListName); }

std::string PersonalDestinationsPath(const SharedDir& dir, const std::string& userText) {
  return dir.MakeUserPath(userText, kDestinationListName);
}

// Entries are appended to out, so what it already holds stays; on a failure it is left as it was.
Status LoadDestinations(const SharedDir& dir, const std::string& path, std::vector<std::string>& out) {
  SharedFile f = dir.OpenShared(path, kOpenRead);
  if (!f.ok()) return f.status();
  std::vector<uint8_t> bytes;
  // The result is kept until the file is closed, so a failed read does not leave it open.
  const Status read = f.ReadAll(bytes);
  (void)dir.CloseShared(f);
  if (!read.ok()) return read;
  for (auto& e : ParseDestinations({reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
    out.push_back(std::move(e));
  }
  return Status::Ok();
}

Status SaveDestinations(const SharedDir& dir, const std::string& userText,
                        const std::vector<std::string>& entries) {
  std::string text;
  for (const auto& e : entries) text += e + "\r\n";
  // Under the old list's hold: two copies of the user saving at once each
  // leave a whole list.
  return UpdateWholeFile(dir, PersonalDestinationsPath(dir, userText), 0,
                         [&](const SharedFile&, std::vector<uint8_t>& content) {
                           content.assign(text.begin(), text.end());
                           return true;
                         });
}

}  // namespace yoriai
