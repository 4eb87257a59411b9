#pragma once
// The destination board's files in the network directory: the shared and
// personal destination lists, each mailbox's status file and its dated
// status files. Nothing is changed.
#include <vector>

#include "admin/FileChecker.h"

namespace yoriai {

std::vector<FileProblem> CheckBoardFiles(const SharedDir& dir);

}  // namespace yoriai
