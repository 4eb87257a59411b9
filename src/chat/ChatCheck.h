#pragma once
// The chat room's files: the member file (cha/user.yra), whose members
// must be users with a mailbox directory, and the conversation file
// (cha/chat.yra), scrambled Shift-JIS lines ending in CR LF. Nothing is
// changed.
#include <vector>

#include "admin/FileChecker.h"

namespace yoriai {

std::vector<FileProblem> CheckChatFiles(const SharedDir& dir);

}  // namespace yoriai
