#pragma once
// Reads every file of a network directory that the foundation knows (the
// tree itself, the registry, the number table, the name list, each user's
// password file and display list) and reports each that is malformed: a
// wrong length, a partial record, a bad counter, a field without its
// terminator or with invalid Shift-JIS, an entry of the wrong kind or
// size. What the rooms keep they check themselves; they add their parts
// of a user directory's check through UserDirectoryParts, so the findings
// of one user directory come together. Nothing is changed.
#include <functional>
#include <string>
#include <vector>

#include "admin/FileChecker.h"
#include "store/ItemCounter.h"

namespace yoriai {

// The check of one user directory's files (`box`: "001"), reported
// through `checker`.
using UserDirectoryCheck = std::function<void(FileChecker& checker, const std::string& box)>;

// What the rooms add to the foundation's check.
struct RoomFileParts {
  // The directories rooms keep in the root and in a user directory
  // (matched case-insensitively), so the tree check expects directories
  // there.
  std::vector<std::string> rootDirectories;
  std::vector<std::string> userSubdirectories;
  // Of each user directory, in this order: the rooms' lists, their
  // counters, then the foundation's files, then the rooms' item files.
  std::vector<UserDirectoryCheck> lists;
  std::vector<const ItemCounter*> counters;
  std::vector<UserDirectoryCheck> items;
};

std::vector<FileProblem> CheckNetworkDirectory(const SharedDir& dir, const RoomFileParts& rooms);

}  // namespace yoriai
