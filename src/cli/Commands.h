/*
 * Declares the entry points of the commands, each of which returns the process exit code. All but
 * InitCommand share one signature and work on an already opened Session. Many of them read
 * args.positional[0] directly, so the syntax check has to have ensured that the word is there. The
 * bbs, group and mail commands that take a LINE load the list again and count from 0, so a line
 * number is good only while the list stays as it was when it was printed.
 */
#pragma once
// The commands of yoriai-cli. The command line is checked against the
// command's syntax before anything is opened; each command then gets the
// session and its parsed arguments and returns the exit code.
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/Session.h"

namespace yoriai::cli {

// Takes no Session, because it creates the network directory itself and uses its own prompt.
int InitCommand(const Args& args);
int UserAddCommand(Session& session, const Args& args);
int UserListCommand(Session& session, const Args& args);
int UserWhoCommand(Session& session, const Args& args);
int PasswdCommand(Session& session, const Args& args);
// With --repair it changes files in the directory; without it, it only reports.
int FsckCommand(Session& session, const Args& args);
int ShareCheckCommand(Session& session, const Args& args);
int ScheduleAddCommand(Session& session, const Args& args);
int ScheduleListCommand(Session& session, const Args& args);
int ScheduleExportCommand(Session& session, const Args& args);
int ScheduleUpdateCommand(Session& session, const Args& args);
int ScheduleDeleteCommand(Session& session, const Args& args);
int ScheduleImportCommand(Session& session, const Args& args);
int StatusSetCommand(Session& session, const Args& args);
int StatusPresentCommand(Session& session, const Args& args);
int BoardCommand(Session& session, const Args& args);
int ChatSayCommand(Session& session, const Args& args);
int ChatMembersCommand(Session& session, const Args& args);
int ChatLogCommand(Session& session, const Args& args);
int MailSendCommand(Session& session, const Args& args);
int MailListCommand(Session& session, const Args& args);
int MailShowCommand(Session& session, const Args& args);
// The --recipient-too option is turned into a prepared Yes to the question the deletion may ask.
int MailDeleteCommand(Session& session, const Args& args);
// Has two forms: --mbox FILE with lines or --all, and FILE followed by lines for the text log.
int MailExportCommand(Session& session, const Args& args);
int MailSearchCommand(Session& session, const Args& args);
int GroupAddCommand(Session& session, const Args& args);
int GroupListCommand(Session& session, const Args& args);
int GroupMembersCommand(Session& session, const Args& args);
int GroupDeleteCommand(Session& session, const Args& args);
int PhoneDialCommand(Session& session, const Args& args);
int PhoneSendCommand(Session& session, const Args& args);
int PhoneListCommand(Session& session, const Args& args);
int MsgSendCommand(Session& session, const Args& args);
int MsgTakeCommand(Session& session, const Args& args);
int MemoAddCommand(Session& session, const Args& args);
int MemoListCommand(Session& session, const Args& args);
int MemoShowCommand(Session& session, const Args& args);
int MemoUpdateCommand(Session& session, const Args& args);
int MemoDeleteCommand(Session& session, const Args& args);
int MemoSearchCommand(Session& session, const Args& args);
int BbsBoardsCommand(Session& session, const Args& args);
int BbsListCommand(Session& session, const Args& args);
int BbsPostCommand(Session& session, const Args& args);
int BbsShowCommand(Session& session, const Args& args);
int BbsReadersCommand(Session& session, const Args& args);
// Refuses posts whose record names another user.
int BbsDeleteCommand(Session& session, const Args& args);
int BbsSearchCommand(Session& session, const Args& args);

}  // namespace yoriai::cli
