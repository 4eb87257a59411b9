#pragma once
// The attachment list of an item (filnnnn.lst, sflnnnn.lst): an
// array of 1024-byte records, one per attached file in the order of
// attaching, no header. Texts are NUL-terminated Shift-JIS; every other
// byte is zero.
//
//   offset width field
//   0      1     zero
//   1      260   source path: where the sender attached the file from
//   261    51    title typed by the sender, at most 50 bytes, may be empty
//   312    260   stored path: the full path of the stored copy as the
//                storing copy wrote it (its own mount of the network
//                directory, '\' or '/' separated)
//   572    452   zero
//
// A stored path is never followed as it stands: the stored copy lives in
// the directory of the attachment list, so a path counts only when its
// directory part ends in that directory and its last part is an attachment
// file name; only that name is then used, inside the list's directory.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace yoriai {

// The prefix of an item's attachment list (fil0042.lst).
inline constexpr std::string_view kPrefixFil = "fil";

constexpr size_t kAttachmentRecordSize = 1024;
constexpr size_t kStoredPathOffset = 312;
constexpr size_t kStoredPathWidth = 260;
constexpr size_t kSourcePathOffset = 1;
constexpr size_t kSourcePathWidth = 260;
constexpr size_t kAttachmentTitleOffset = 261;
constexpr size_t kAttachmentTitleWidth = 51;

struct AttachmentEntry {
  std::string sourcePath;  // Shift-JIS
  std::string title;       // Shift-JIS, at most 50 bytes
  std::string storedPath;  // Shift-JIS, as written
  bool operator==(const AttachmentEntry&) const = default;
};

std::array<uint8_t, kAttachmentRecordSize> EncodeAttachmentRecord(const AttachmentEntry& entry);
AttachmentEntry DecodeAttachmentRecord(std::span<const uint8_t, kAttachmentRecordSize> record);

// The stored path as written.
std::string StoredAttachmentPath(std::span<const uint8_t> record);
// "att", four digits and an optional extension (a dot and a name without
// dots, separators or control characters), "att" in any case.
bool IsAttachmentFileName(std::string_view name);
// The stored copy's file name when the stored path names an attachment
// file of `directory` (relative to the network directory: "005",
// "005\sub"), compared case-insensitively by its last components;
// nullopt otherwise ("Z:\office\005\att0001.txt" in "005" gives
// "att0001.txt"; "Z:\office\005\yra.yra" or "Z:\office\006\att0001.txt"
// give nothing).
std::optional<std::string> StoredAttachmentName(std::span<const uint8_t> record, std::string_view directory);
// The last directory component of the stored path ("005" for
// "Z:\office\005\att0001.txt"); empty when there is none. The sending side's
// copy of a list may name the files in the receiving user's directory.
std::string StoredAttachmentParent(std::span<const uint8_t> record);

}  // namespace yoriai
