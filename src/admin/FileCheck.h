#pragma once
// Reads every file of a network directory that the system knows and
// reports each that is malformed: a wrong length, a partial record, a bad
// counter, a field without its terminator or with invalid Shift-JIS, a
// stored path that leaves its directory. Nothing is changed.
#include <string>
#include <vector>

#include "admin/FileChecker.h"

namespace yoriai {

std::vector<FileProblem> CheckNetworkDirectory(const SharedDir& dir);

}  // namespace yoriai
