#pragma once
// The whole network directory's check: the foundation's files and every
// room's. Above every room, so the foundation's check never includes one;
// yoriai-cli fsck calls it.
#include <vector>

#include "admin/FileChecker.h"

namespace yoriai {

// What CheckNetworkDirectory finds, then each room's problems in turn.
std::vector<FileProblem> CheckOffice(const SharedDir& dir);

}  // namespace yoriai
