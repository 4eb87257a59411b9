#include "store/AttachmentRecord.h"

#include "store/RecordField.h"

namespace yoriai {
namespace {

// [directory component, file name] of a '/' or '\' separated path.
std::pair<std::string, std::string> LastTwo(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos) return {"", path};
  std::string parent = path.substr(0, cut);
  size_t up = parent.find_last_of("/\\");
  return {up == std::string::npos ? parent : parent.substr(up + 1), path.substr(cut + 1)};
}

}  // namespace

std::string StoredAttachmentPath(std::span<const uint8_t> record) {
  return GetText(record, kStoredPathOffset, kAttachmentRecordSize - kStoredPathOffset);
}

std::optional<std::string> StoredAttachmentName(std::span<const uint8_t> record) {
  std::string name = LastTwo(StoredAttachmentPath(record)).second;
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return name;
}

std::string StoredAttachmentDirectory(std::span<const uint8_t> record) {
  return LastTwo(StoredAttachmentPath(record)).first;
}

}  // namespace yoriai
