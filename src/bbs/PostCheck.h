#pragma once
// The files of the bulletin boards: in every board directory the post
// list, the post counter, the attachment lists, each post's read log
// (32-byte records, appended) and each reader's read bitmap (at most 2000
// bytes); and the hand-made board list, of which only the board number
// and the title are read, so only they are held to the format. Nothing is
// changed.
#include <string>
#include <vector>

#include "admin/FileChecker.h"

namespace yoriai {

// The board directories, as relative paths: the default board, then each
// numbered board in it; none without a board directory.
std::vector<std::string> BoardDirectories(const FileChecker& c);

std::vector<FileProblem> CheckPostFiles(const SharedDir& dir);

}  // namespace yoriai
