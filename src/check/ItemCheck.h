#pragma once
// What a crash or a failed write leaves among the items of the rooms'
// directories: item files (bodies, attachment lists, attachment copies,
// member lists, read logs) that no list record names, and listed
// attachment copies that are missing. Which lists name which item files
// the rooms say (ListDescriptor::items); nothing is changed.
#include <string>
#include <vector>

#include "admin/FileChecker.h"
#include "store/ListFile.h"

namespace yoriai {

// Files written within this many seconds may belong to an item another copy
// is writing right now (its files come before its record), so they are
// reported but never removed.
constexpr int kOrphanMinAgeSec = 600;

// Directories (relative paths) that each hold the given lists and their
// items.
struct ItemDirectories {
  std::vector<std::string> directories;
  std::vector<const ListDescriptor*> lists;
};

// The directories in the order given; the attachment lists of all of them
// are read before any directory's attachment copies are looked at, since a
// sending side's list names copies in another directory.
std::vector<FileProblem> CheckItemFiles(const SharedDir& dir, const std::vector<ItemDirectories>& places);

}  // namespace yoriai
