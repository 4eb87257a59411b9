#pragma once
// Every user's memo pad: the memo list (memolst.yra) and the memo texts
// (memnnnn.txt). Nothing is changed.
#include <vector>

#include "admin/FileChecker.h"

namespace yoriai {

std::vector<FileProblem> CheckMemoFiles(const SharedDir& dir);

}  // namespace yoriai
