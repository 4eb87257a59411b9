#pragma once
// Every user's broadcast groups: the group list (grplst.yra) and the
// member files (grpnnnn.lst), whose members must be users with a mailbox
// directory. Nothing is changed.
#include <vector>

#include "admin/FileChecker.h"

namespace yoriai {

std::vector<FileProblem> CheckGroupFiles(const SharedDir& dir);

}  // namespace yoriai
