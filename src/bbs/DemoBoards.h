#pragma once
// The bulletin boards of the demo office: the default board titled
// "全社掲示板" with posts of the first registered users, one with an
// attached file, and a second board "総務" in the board list.
#include "store/SharedDir.h"

namespace yoriai {

Status AddDemoBoards(const SharedDir& dir);

}  // namespace yoriai
