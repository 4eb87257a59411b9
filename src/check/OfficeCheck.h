#pragma once
// The whole network directory's check: the foundation's files and every
// room's. Above every room, so the foundation's check never includes one;
// yoriai-cli fsck calls it.
#include <vector>

#include "admin/FileCheck.h"
#include "admin/FileChecker.h"

namespace yoriai {

// The rooms' directories and their parts of each user directory's check.
RoomFileParts OfficeFileParts();

// What CheckNetworkDirectory finds (with the rooms' parts of each user
// directory), then each room's problems in turn, then the items' files that
// no record names.
std::vector<FileProblem> CheckOffice(const SharedDir& dir);

// CheckOffice, then what a crash or a failed write left is mended: files
// nothing names and leftover temporaries removed, a part record at the end
// of an appended file cut, each under the file's exclusive lock. Checked
// again after each round, since removing an attachment list leaves its
// copies unnamed. Every problem found, `repaired` set on those mended;
// those with Repair::kNone are left as they are.
std::vector<FileProblem> RepairOffice(const SharedDir& dir);

}  // namespace yoriai
