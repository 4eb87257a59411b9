#pragma once
// The attachment list of a mail or a post (filnnnn.lst, sflnnnn.lst): an
// array of 1024-byte records. This layer reads one field of it: the full
// path of the stored copy, NUL-terminated within its 260 bytes at offset
// 312, as the storing copy wrote it (its own mount of the network
// directory, '\' or '/' separated). The rest of the record belongs to the
// mail and board features.
//
// A stored path is never followed as it stands: the stored copy lives in
// the directory of the attachment list, so a path counts only when its
// directory part ends in that directory and its last part is an attachment
// file name; only that name is then used, inside the list's directory.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace yoriai {

constexpr size_t kAttachmentRecordSize = 1024;
constexpr size_t kStoredPathOffset = 312;
constexpr size_t kStoredPathWidth = 260;

// The stored path as written.
std::string StoredAttachmentPath(std::span<const uint8_t> record);
// "att", four digits and an optional extension (a dot and a name without
// dots, separators or control characters), "att" in any case.
bool IsAttachmentFileName(std::string_view name);
// The stored copy's file name when the stored path names an attachment
// file of `directory` (relative to the network directory: "005",
// "bbs\001"), compared case-insensitively by its last components;
// nullopt otherwise ("Z:\office\005\att0001.txt" in "005" gives
// "att0001.txt"; "Z:\office\005\yra.yra" or "Z:\office\006\att0001.txt"
// give nothing).
std::optional<std::string> StoredAttachmentName(std::span<const uint8_t> record, std::string_view directory);
// The last directory component of the stored path ("005" for
// "Z:\office\005\att0001.txt"); empty when there is none. The sender's
// copy of a mail's list names the files in the recipient's mailbox.
std::string StoredAttachmentParent(std::span<const uint8_t> record);

}  // namespace yoriai
