#pragma once
// What a crash or a failed write leaves among the items of the mailboxes and
// the boards: item files (bodies, attachment lists, attachment copies,
// member lists, read logs) that no list record names, and listed
// attachment copies that are missing. Above every room, since it reads
// every room's lists.
#include <vector>

#include "admin/FileChecker.h"

namespace yoriai {

// Files written within this many seconds may belong to an item another copy
// is writing right now (its files come before its record), so they are
// reported but never removed.
constexpr int kOrphanMinAgeSec = 600;

std::vector<FileProblem> CheckItemFiles(const SharedDir& dir);

}  // namespace yoriai
