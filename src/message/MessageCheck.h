#pragma once
// Every mailbox's waiting instant messages (message.yra): scrambled
// Shift-JIS texts, each starting with the hour and minute it was sent and
// ending in CR LF. Nothing is changed.
#include <vector>

#include "admin/FileChecker.h"

namespace yoriai {

std::vector<FileProblem> CheckMessageFiles(const SharedDir& dir);

}  // namespace yoriai
