/*
 * Converts attachment entries to and from fixed-width records, and decides whether a record's
 * stored path names an attachment file of a given directory. Paths are split at either separator
 * and compared from their end, so the mount prefix of the machine that wrote them does not matter.
 */
#include "store/AttachmentRecord.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "store/RecordField.h"

namespace yoriai {
namespace {

std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Runs one past the end so that the last part is added too. Empty parts are kept, and an empty
  // path gives one empty part, so the result always has a back().
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/' || path[i] == '\\') {
      parts.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Shift-JIS bytes can be negative as char, which tolower does not accept without the cast.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::array<uint8_t, kAttachmentRecordSize> EncodeAttachmentRecord(const AttachmentEntry& entry) {
  std::array<uint8_t, kAttachmentRecordSize> out{};
  PutText(out, kSourcePathOffset, kSourcePathWidth, entry.sourcePath);
  PutText(out, kAttachmentTitleOffset, kAttachmentTitleWidth, entry.title);
  PutText(out, kStoredPathOffset, kStoredPathWidth, entry.storedPath);
  return out;
}

AttachmentEntry DecodeAttachmentRecord(std::span<const uint8_t, kAttachmentRecordSize> record) {
  return {GetText(record, kSourcePathOffset, kSourcePathWidth),
          GetText(record, kAttachmentTitleOffset, kAttachmentTitleWidth), StoredAttachmentPath(record)};
}

std::string StoredAttachmentPath(std::span<const uint8_t> record) {
  return GetText(record, kStoredPathOffset, kStoredPathWidth);
}

bool IsAttachmentFileName(std::string_view name) {
  // The length is tested first because the prefix and digit tests reach up to the seventh
  // character.
  if (name.size() < 7 || !SameNoCase(name.substr(0, 3), "att") ||
      !std::all_of(name.begin() + 3, name.begin() + 7, IsDigit)) {
    return false;
  }
  std::string_view ext = name.substr(7);
  if (ext.empty()) return true;
  return ext[0] == '.' && std::none_of(ext.begin() + 1, ext.end(), [](char c) {
           return c == '.' || c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
         });
}

std::optional<std::string> StoredAttachmentName(std::span<const uint8_t> record, std::string_view directory) {
  const std::vector<std::string> path = Components(StoredAttachmentPath(record));
  const std::vector<std::string> own = Components(directory);
  // The size test also keeps the subtraction below from wrapping. For "Z:\office\005\att0001.txt"
  // in "005" there are four parts, so the comparison starts at 4 - 1 - 1 = 2, the "005".
  if (path.size() < own.size() + 1 || !IsAttachmentFileName(path.back())) return std::nullopt;
  const size_t first = path.size() - 1 - own.size();
  for (size_t i = 0; i < own.size(); ++i) {
    // An empty part in the directory matches nothing, so an empty directory or one ending in a
    // separator gives no name.
    if (own[i].empty() || !SameNoCase(path[first + i], own[i])) return std::nullopt;
  }
  return path.back();
}

std::string StoredAttachmentParent(std::span<const uint8_t> record) {
  const std::vector<std::string> path = Components(StoredAttachmentPath(record));
  return path.size() < 2 ? std::string() : path[path.size() - 2];
}

}  // namespace yoriai
