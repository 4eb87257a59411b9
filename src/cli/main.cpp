// yoriai-cli: the command-line companion. Works on a network directory
// without a display, through the same core functions as the windows.
#include <algorithm>
#include <clocale>
#include <cstdint>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "Version.h"
#include "cli/CliArgs.h"
#include "cli/Commands.h"

using namespace yoriai::cli;

namespace {

// No line end closes this text; PrintUsage adds one before its heading.
constexpr const char* kUsage =
    "usage: yoriai-cli [--netdir DIR] [--user N] [--ini NAME] [--] COMMAND [ARGS...]\n"
    "       yoriai-cli COMMAND --help\n"
    "       yoriai-cli --help | --version";

// What Run prepares before a command: nothing, a session opened without requiring a user, or one
// that requires a user.
enum class Needs { kNothing, kNetDir, kUser };

// One row of the command table. The words select the row, the counts bound the positional
// arguments, and the two option sets tell ParseArgs which options take a value and which stand
// alone. The syntax text is only printed, never compared with the other fields, so a changed
// option or count must be changed there too.
struct Command {
  std::vector<std::string> words;
  const char* syntax;  // the usage line's arguments
  size_t minArgs, maxArgs;
  std::set<std::string> valueOptions, flagOptions;
  Needs needs;
  std::function<int(Session&, const Args&)> run;
};

// Built on first use, inside main's try block, and kept until the program ends, so pointers to its
// rows stay valid. Run takes the first row whose words begin the line, so a one-word command must
// not come before a longer one with the same first word: "board" would swallow a later "board
// add". SIZE_MAX leaves the number of arguments open. share-check needs nothing here because it
// opens the session itself when no directory is named.
const std::vector<Command>& CommandTable() {
  static const std::vector<Command> table = {
      {{"init"},
       "DIR [--demo]",
       1,
       1,
       {},
       {"--demo"},
       Needs::kNothing,
       [](Session&, const Args& a) { return InitCommand(a); }},
      {{"user", "add"}, "NAME [--login LOGIN]", 1, 1, {"--login"}, {}, Needs::kNetDir, UserAddCommand},
      {{"user", "list"}, "", 0, 0, {}, {}, Needs::kNetDir, UserListCommand},
      {{"user", "who"}, "", 0, 0, {}, {}, Needs::kNetDir, UserWhoCommand},
      {{"passwd"}, "(the new password on standard input)", 0, 0, {}, {}, Needs::kUser, PasswdCommand},
      {{"fsck"}, "[--repair]", 0, 0, {}, {"--repair"}, Needs::kNetDir, FsckCommand},
      {{"share-check"}, "[DIR] [--peer DIR]", 0, 1, {"--peer"}, {}, Needs::kNothing, ShareCheckCommand},
      {{"schedule", "add"},
       "--title T --start \"D HH:MM\" --end \"D HH:MM\" [--plain]",
       0,
       0,
       {"--title", "--start", "--end"},
       {"--plain"},
       Needs::kUser,
       ScheduleAddCommand},
      {{"schedule", "list"}, "[--day D]", 0, 0, {"--day"}, {}, Needs::kUser, ScheduleListCommand},
      {{"schedule", "export"}, "FILE", 1, 1, {}, {}, Needs::kUser, ScheduleExportCommand},
      {{"schedule", "update"},
       "LINE [--title T] [--start \"D HH:MM\"] [--end \"D HH:MM\"]",
       1,
       1,
       {"--title", "--start", "--end"},
       {},
       Needs::kUser,
       ScheduleUpdateCommand},
      {{"schedule", "delete"}, "LINE", 1, 1, {}, {}, Needs::kUser, ScheduleDeleteCommand},
      {{"schedule", "import"},
       "FILE [--from D] [--to D]",
       1,
       1,
       {"--from", "--to"},
       {},
       Needs::kUser,
       ScheduleImportCommand},
      {{"status", "set"},
       "[--for N] [--date D] [--dest TEXT] [--return HH:MM] [--arrive HH:MM] [--leave HH:MM] [--note TEXT]",
       0,
       0,
       {"--for", "--date", "--dest", "--return", "--arrive", "--leave", "--note"},
       {},
       Needs::kUser,
       StatusSetCommand},
      {{"status", "present"}, "N", 1, 1, {}, {}, Needs::kUser, StatusPresentCommand},
      {{"board"}, "", 0, 0, {}, {}, Needs::kUser, BoardCommand},
      {{"chat", "say"}, "TEXT [--handle H]", 1, 1, {"--handle"}, {}, Needs::kUser, ChatSayCommand},
      {{"chat", "members"}, "", 0, 0, {}, {}, Needs::kNetDir, ChatMembersCommand},
      {{"chat", "log"}, "", 0, 0, {}, {}, Needs::kNetDir, ChatLogCommand},
      {{"mail", "send"},
       "--to N[,N...] --title T [--body-file F] [--attach PATH[=TITLE]]... [--confidential]",
       0,
       0,
       {"--to", "--title", "--body-file", "--attach"},
       {"--confidential"},
       Needs::kUser,
       MailSendCommand},
      {{"mail", "list"}, "[--sent]", 0, 0, {}, {"--sent"}, Needs::kUser, MailListCommand},
      {{"mail", "show"}, "LINE [--sent]", 1, 1, {}, {"--sent"}, Needs::kUser, MailShowCommand},
      {{"mail", "delete"},
       "LINE... [--sent] [--recipient-too]",
       1,
       SIZE_MAX,
       {},
       {"--sent", "--recipient-too"},
       Needs::kUser,
       MailDeleteCommand},
      {{"mail", "export"},
       "FILE LINE... [--sent] [--encoding shift_jis|utf-8] | --mbox FILE (LINE... | --all) [--sent]",
       0,
       SIZE_MAX,
       {"--mbox", "--encoding"},
       {"--sent", "--all"},
       Needs::kUser,
       MailExportCommand},
      {{"mail", "search"}, "TEXT [--sent]", 1, 1, {}, {"--sent"}, Needs::kUser, MailSearchCommand},
      {{"group", "add"}, "NAME --members N,N...", 1, 1, {"--members"}, {}, Needs::kUser, GroupAddCommand},
      {{"group", "list"}, "", 0, 0, {}, {}, Needs::kUser, GroupListCommand},
      {{"group", "members"}, "LINE", 1, 1, {}, {}, Needs::kUser, GroupMembersCommand},
      {{"group", "delete"}, "LINE", 1, 1, {}, {}, Needs::kUser, GroupDeleteCommand},
      {{"phone", "send"},
       "--to N[,N...] --caller NAME [--choice 0-3] [--number TEL] [--message-file F]",
       0,
       0,
       {"--to", "--caller", "--choice", "--number", "--message-file"},
       {},
       Needs::kUser,
       PhoneSendCommand},
      {{"phone", "list"}, "--of N", 0, 0, {"--of"}, {}, Needs::kNetDir, PhoneListCommand},
      {{"phone", "dial"},
       "NUMBER [--device PATH]",
       1,
       1,
       {"--device"},
       {},
       Needs::kNothing,
       PhoneDialCommand},
      {{"msg", "send"}, "--to N[,N...] TEXT", 1, 1, {"--to"}, {}, Needs::kUser, MsgSendCommand},
      {{"msg", "take"}, "", 0, 0, {}, {}, Needs::kUser, MsgTakeCommand},
      {{"memo", "add"},
       "--title T [--text-file F]",
       0,
       0,
       {"--title", "--text-file"},
       {},
       Needs::kUser,
       MemoAddCommand},
      {{"memo", "list"}, "", 0, 0, {}, {}, Needs::kUser, MemoListCommand},
      {{"memo", "show"}, "LINE", 1, 1, {}, {}, Needs::kUser, MemoShowCommand},
      {{"memo", "update"},
       "LINE [--title T] [--text-file F]",
       1,
       1,
       {"--title", "--text-file"},
       {},
       Needs::kUser,
       MemoUpdateCommand},
      {{"memo", "delete"}, "LINE", 1, 1, {}, {}, Needs::kUser, MemoDeleteCommand},
      {{"memo", "search"}, "TEXT", 1, 1, {}, {}, Needs::kUser, MemoSearchCommand},
      {{"bbs", "boards"}, "", 0, 0, {}, {}, Needs::kNetDir, BbsBoardsCommand},
      {{"bbs", "list"}, "[--board B]", 0, 0, {"--board"}, {}, Needs::kUser, BbsListCommand},
      {{"bbs", "post"},
       "[--board B] --title T [--body-file F] [--attach PATH[=TITLE]]...",
       0,
       0,
       {"--board", "--title", "--body-file", "--attach"},
       {},
       Needs::kUser,
       BbsPostCommand},
      {{"bbs", "show"}, "LINE [--board B]", 1, 1, {"--board"}, {}, Needs::kUser, BbsShowCommand},
      {{"bbs", "readers"}, "LINE [--board B]", 1, 1, {"--board"}, {}, Needs::kUser, BbsReadersCommand},
      {{"bbs", "delete"}, "LINE [--board B]", 1, 1, {"--board"}, {}, Needs::kUser, BbsDeleteCommand},
      {{"bbs", "search"}, "TEXT [--board B]", 1, 1, {"--board"}, {}, Needs::kUser, BbsSearchCommand},
  };
  return table;
}

// The whole usage, or one command's: on standard output when asked for,
// on standard error for a malformed command line.
void PrintUsage(std::ostream& out, const Command* c) {
  // Null means that no single command is concerned, and every row is listed, for instance as "user
  // add NAME [--login LOGIN]".
  if (!c) {
    out << kUsage << "\ncommands:\n";
    for (const Command& each : CommandTable()) {
      std::string words;
      for (const auto& w : each.words) words += w + " ";
      out << "  " << words << each.syntax << '\n';
    }
  } else {
    std::string words;
    for (const auto& w : c->words) words += " " + w;
    out << "usage: yoriai-cli" << words << " " << c->syntax << '\n';
  }
}

int Usage(const Command* c) {
  PrintUsage(std::cerr, c);
  return kExitUsage;
}

int Help(const Command* c) {
  PrintUsage(std::cout, c);
  return kExitOk;
}

// What the global options ask for; help and version end Run before a command is looked up.
enum class Asked { kCommand, kHelp, kVersion };

// Takes the global options from the front of the line, up to the command
// or a "--" that ends them.
bool TakeGlobals(std::vector<std::string>& argv, GlobalOptions& options, Asked& asked) {
  // From "--netdir DIR --user 3 board" only "board" is left in argv. A lone "-" does not match the
  // two-character prefix, so it ends the loop and counts as a command word.
  while (!argv.empty() && argv.front().compare(0, 2, "--") == 0) {
    std::string name = argv.front();
    if (name == "--") {
      // The marker itself is removed, so the next word is read as the command even if it begins
      // with two hyphens.
      argv.erase(argv.begin());
      break;
    }
    // Returns at once, so whatever follows --help is not examined, while a bad option before it
    // has already failed.
    if (name == "--help" || name == "--version") {
      asked = name == "--help" ? Asked::kHelp : Asked::kVersion;
      return true;
    }
    std::string value;
    // Only the first '=' separates, so "--netdir=/a=b" gives the value "/a=b".
    size_t eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      argv.erase(argv.begin());
    } else {
      // Without '=' the value is the next word, taken as it stands even if it looks like an
      // option; an option that ends the line has none and fails.
      if (argv.size() < 2) return false;
      value = argv[1];
      argv.erase(argv.begin(), argv.begin() + 2);
    }
    // An option given twice keeps its later value. An unknown name fails here, even though its
    // value has already been removed from the line.
    if (name == "--netdir")
      options.netdir = value;
    else if (name == "--user")
      options.user = value;
    else if (name == "--ini")
      options.iniName = value;
    else
      return false;
  }
  return true;
}

// Carries out one command line and returns the exit status. The global options, the command words
// and the command's own arguments are checked in that order before a session exists, so a
// malformed line or a request for help opens no network directory.
int Run(int argc, char** argv) {
  std::vector<std::string> line(argv + 1, argv + argc);
  GlobalOptions options;
  Asked asked = Asked::kCommand;
  // No command is known yet, so the usage of the whole program is printed.
  if (!TakeGlobals(line, options, asked)) return Usage(nullptr);
  if (asked == Asked::kHelp) return Help(nullptr);
  if (asked == Asked::kVersion) {
    std::cout << "yoriai-cli " << yoriai::kProgramVersion << '\n';
    return kExitOk;
  }
  for (const Command& c : CommandTable()) {
    // The length test must come first, because std::equal reads as many words from the line as the
    // command has.
    if (line.size() < c.words.size() || !std::equal(c.words.begin(), c.words.end(), line.begin())) {
      continue;
    }
    // Every command takes --help as an option of its own.
    std::set<std::string> flags = c.flagOptions;
    flags.insert("--help");
    // Only what follows the command words is parsed: "mail show 3 --sent" passes on "3" and
    // "--sent". The cast gives the signed offset that iterators expect.
    auto args = ParseArgs({line.begin() + long(c.words.size()), line.end()}, c.valueOptions, flags);
    // Tested before the argument count, so "mail show --help" succeeds although its LINE is
    // absent.
    if (args && args->flags.count("--help")) return Help(&c);
    if (!args || args->positional.size() < c.minArgs || args->positional.size() > c.maxArgs) {
      return Usage(&c);
    }
    // Built for every command, since each row's function takes a session; commands that need
    // nothing get it unopened.
    Session session(options);
    if (c.needs != Needs::kNothing) {
      // The status of a failed Open becomes the program's own, and the command does not run.
      if (int rc = session.Open(c.needs == Needs::kUser); rc != kExitOk) return rc;
    }
    return c.run(session, *args);
  }
  // Reached when no row matched, which includes an empty line and a first word alone, such as
  // "mail".
  return Usage(nullptr);
}

}  // namespace

// Whatever goes wrong ends with a message and a failure, never an abort.
int main(int argc, char** argv) {
  // A program starts in the "C" locale; this switches the C library to the one set in the user's
  // environment.
  std::setlocale(LC_ALL, "");
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "yoriai-cli: 処理を続けられません: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "yoriai-cli: 処理を続けられません\n";
  }
  // Both handlers fall through to here, so an exception ends with the same status as a refused
  // command.
  return kExitRefused;
}
