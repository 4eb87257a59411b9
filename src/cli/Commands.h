#pragma once
// The commands of yoriai-cli. The command line is checked against the
// command's syntax before anything is opened; each command then gets the
// session and its parsed arguments and returns the exit code.
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/Session.h"

namespace yoriai::cli {

int InitCommand(const Args& args);
int UserAddCommand(Session& session, const Args& args);
int UserListCommand(Session& session, const Args& args);
int UserWhoCommand(Session& session, const Args& args);
int PasswdCommand(Session& session, const Args& args);
int FsckCommand(Session& session, const Args& args);
int MemoAddCommand(Session& session, const Args& args);
int MemoListCommand(Session& session, const Args& args);
int MemoShowCommand(Session& session, const Args& args);
int MemoUpdateCommand(Session& session, const Args& args);
int MemoDeleteCommand(Session& session, const Args& args);

}  // namespace yoriai::cli
