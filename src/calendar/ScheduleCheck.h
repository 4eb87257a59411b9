#pragma once
// Every user's schedule list (sch/schlst.yra): whole records of the
// schedule kind, the owner's number, serial, title and times. Nothing is
// changed.
#include <vector>

#include "admin/FileChecker.h"

namespace yoriai {

std::vector<FileProblem> CheckScheduleFiles(const SharedDir& dir);

}  // namespace yoriai
