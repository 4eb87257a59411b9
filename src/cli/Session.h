#pragma once
// What every command works on: the local settings file named by --ini, the
// network directory (--netdir or NetDir), and for commands that act as a
// user, that user with the password rule checked.
#include <optional>
#include <string>

#include "cli/CliPrompt.h"
#include "store/SharedDir.h"
#include "users/Password.h"

namespace yoriai::cli {

// Exit codes of yoriai-cli.
constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

struct GlobalOptions {
  std::string iniName = "yra.ini";
  std::optional<std::string> netdir;
  std::optional<std::string> user;  // as typed: "5" or "005"
};

class Session {
 public:
  explicit Session(GlobalOptions options);

  // Resolves the network directory (and the acting user when `asUser`);
  // kExitOk, or the exit code after the error was printed.
  int Open(bool asUser);

  SharedDir& dir() { return dir_; }
  CliPrompt& prompt() { return prompt_; }
  const GlobalOptions& options() const { return options_; }
  int userNumber() const { return userNumber_; }
  const std::string& userText() const { return userText_; }
  PasswordCheck& password() { return password_; }
  // The password typed for a check: YORIAI_PASSWORD, else the first line
  // of standard input (Shift-JIS); nullopt when there is none.
  std::optional<std::string> ReadPassword() const;

 private:
  int OpenUser();

  GlobalOptions options_;
  CliPrompt prompt_;
  SharedDir dir_;
  std::string localPath_;
  int userNumber_ = 0;
  std::string userText_;
  PasswordCheck password_;
};

// Prints a UTF-8 error line on standard error and returns `code`.
int Fail(int code, const std::string& utf8);
// Shift-JIS bytes from a UTF-8 argument; an error line when it has a
// character Shift-JIS cannot hold.
std::optional<std::string> ArgToSjis(const std::string& utf8);
// The same for a one-line text (a title, a caller, a name): a control
// character is refused with kControlCharacterRefused.
std::optional<std::string> OneLineArg(const std::string& utf8);
// What a stored text printed is: one field, a line of a list (its tabs are
// the columns the system put there), a text of several lines, or a text
// in the file system's bytes (UTF-8: a file's name, a finding of fsck).
enum OutShape { kField, kLine, kText, kLocal };
// The one way a stored Shift-JIS text reaches standard output, as UTF-8 (a
// damaged byte shows as U+FFFD). Another user wrote it, so none of its
// control characters reaches a terminal or a pipe as itself: each shows as
// "〓", except a line's tabs and, in a text, tabs and line ends (CR LF
// becomes the terminal's line end; a lone CR is marked, it would
// overwrite the line). kLocal text is not converted; its C1 characters are
// marked too.
std::string Out(const std::string& sjis, OutShape shape = kField);
// A UTF-8 text file (`-`: standard input) as an edit holds its text:
// Shift-JIS with CR LF line ends. An error line when it cannot be read or
// holds a character Shift-JIS lacks.
std::optional<std::string> ReadTextFile(const std::string& name);

}  // namespace yoriai::cli
