#pragma once
// Loading a body item file (a room's prefix, the number, ".txt") into the
// body view of a window.
//
// A missing file empties the view. Otherwise the text is the file's bytes
// up to the first NUL, unscrambled when the scramble kind is 1, 2 or 3 (as
// WriteBodyFile stored it); an empty file leaves the view as it was.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "store/ItemName.h"
#include "store/Scramble.h"
#include "store/SharedDir.h"

namespace yoriai {

struct BodyView {
  enum class Change { kEmpty, kKeep, kSet };
  Change change = Change::kEmpty;
  std::string text;  // Shift-JIS, for kSet
};

// Writes a new body item file (the room's prefix, ".txt");
// scramble kinds 1, 2 and 3 store the text scrambled. A text longer than
// kMaxBodyBytes, which no reader would show, is refused with a message.
Status WriteBodyFile(const SharedDir& dir, std::string_view directory, std::string_view text, int itemNumber,
                     std::string_view prefix, int scrambleKind);

// What the view does with a file of `bytes` (nullopt: the file is missing).
BodyView BodyViewOf(std::optional<std::span<const uint8_t>> bytes, int scrambleKind);

// Replaces the body item file (the room's prefix, ".txt") of an
// item that exists with `text`, scrambled for scramble kinds 1, 2 and 3 as
// WriteBodyFile stores it, through SharedDir::ReplaceFile: a failure or a
// crash leaves the old text or the new one whole. The caller holds the
// lock that orders the item's changes (its list's).
Status ReplaceBodyFile(const SharedDir& dir, std::string_view directory, std::string_view text,
                       int itemNumber, std::string_view prefix, int scrambleKind);

// Reads the file at `path` under the shared lock. A file that exists but
// cannot be read empties the view as a missing one does, and its failure
// is returned so the window can say so.
Status ShowBodyFile(const SharedDir& dir, const std::string& path, int scrambleKind, BodyView& view);

}  // namespace yoriai
