#pragma once
// The attachment list of a mail or a post (filnnnn.lst, sflnnnn.lst): an
// array of 1024-byte records. This layer reads one field of it: the full
// path of the stored copy, NUL-terminated, from offset 312 to the record's
// end, as the storing copy wrote it (its own mount of the network
// directory, '\' or '/' separated). The rest of the record belongs to the
// mail and board features.
//
// A stored path is never followed as it stands: the stored copy lives in
// the directory of the attachment list, so only the path's last component
// is used, inside that directory, and only when it is a plain file name.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace yoriai {

constexpr size_t kAttachmentRecordSize = 1024;
constexpr size_t kStoredPathOffset = 312;

// The stored path as written.
std::string StoredAttachmentPath(std::span<const uint8_t> record);
// The stored copy's file name inside the list's directory; nullopt when the
// path ends in no plain file name (empty, "." or "..").
std::optional<std::string> StoredAttachmentName(std::span<const uint8_t> record);
// The directory component the stored path names the file in ("005" for
// "Z:\office\005\att0001.txt"); empty when there is none.
std::string StoredAttachmentDirectory(std::span<const uint8_t> record);

}  // namespace yoriai
