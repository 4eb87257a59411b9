#pragma once
// Item numbers: drawn from a counter file in the item's directory, a
// 2-byte little-endian file holding the last number given (1..kMaxSerial,
// then 1 again). Which files carry a counter's numbers, and which list's
// records name them, is told by the room that owns the items (an
// ItemCounter of its own).
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "store/SharedDir.h"

namespace yoriai {

constexpr int kMaxSerial = 9999;

// Offsets of a list record's two 16-bit number fields.
constexpr size_t kSenderSerialOffset = 36;
constexpr size_t kItemNumberOffset = 38;

// A form of item file: its prefix and its extension with the dot, spelt as
// this copy writes them ("abc", ".txt" for abc0042.txt; an empty extension
// for none).
struct ItemForm {
  std::string_view prefix;
  std::string_view ext;
};

struct ItemCounter {
  std::string_view fileName;        // the counter file
  std::span<const ItemForm> forms;  // the item files that carry its numbers
  // The list in the same directory whose records name numbers in use, and
  // the offset of the field that does; no list when empty.
  std::string_view listName;
  size_t listOffset = kItemNumberOffset;
};

// Draws the next number of `counter` in `directory`, creating the counter
// and its directory when missing. A number for which `inUse` answers true
// (its item file still exists) is skipped, so a wrap never overwrites a
// live item. 0 when the counter cannot be opened or every number is in use.
int NextSerial(const SharedDir& dir, std::string_view directory, const ItemCounter& counter,
               const std::function<bool(int)>& inUse = nullptr);

// NextSerial whose numbers are in use while any file of the counter's forms
// exists in `directory` (SharedDir::FileExistsByStat) or while a record of
// its list names them, so an item that has no file keeps its number too. 0 also when that list exists but
// cannot be read. The drawn number's files are claimed (SharedDir::Claim).
int NextItemSerial(const SharedDir& dir, std::string_view directory, const ItemCounter& counter);

}  // namespace yoriai
