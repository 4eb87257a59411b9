#pragma once
// Starting the program of a program region: the file stored in its
// program.yra record, opened by the program its extension is associated
// with. Associations come from the [Extensions] section of win.ini in the
// config directory ("txt=editor ^.txt": the text before the first '^' is
// the command, the file is appended to it), then from the desktop
// (xdg-open). A file that is itself executable is started directly; a name
// that is no existing file is taken as a command line.
//
// Nothing goes through a shell: the command is split into words here and
// the file is always one argument of its own, exactly as stored.
#include <string>
#include <string_view>
#include <vector>

#include "launcher/LauncherRegions.h"
#include "store/Profile.h"

namespace yoriai {

constexpr const char* kWinIniFileName = "win.ini";
constexpr const char* kExtensionsSection = "Extensions";
constexpr const char* kDesktopOpener = "xdg-open";

// Starts programs; tests put a recorder in its place.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Starts argv[0] (looked up in PATH when it holds no '/') without
  // waiting for it. Whether it started is not reported: a program that
  // cannot be started shows nothing.
  virtual void Start(const std::vector<std::string>& argv) = 0;
};

// posix_spawnp in a new session; the child is reaped when it ends.
ProgramStarter& DefaultProgramStarter();

// True for a file that is no directory and that this process may execute.
bool IsExecutableFile(Env& env, const std::string& path);

// The words of a command line: separated by spaces and tabs, a pair of
// double quotes keeps what it encloses (spaces included) in one word.
std::vector<std::string> SplitCommandLine(std::string_view line);

// The command words of the association of extension `ext` (UTF-8, no
// dot) in [Extensions]: the value up to its first '^'; empty when none.
std::vector<std::string> AssociatedCommand(const Profile& winIni, std::string_view ext);
// The argument vector that opens `sjisFileName` (a stored name, '\' as
// separator allowed); empty when the name is empty or not valid Shift-JIS.
// `winIni` is the profile that holds the [Extensions] section.
std::vector<std::string> LaunchCommand(const SharedDir& dir, const Profile& winIni,
                                       std::string_view sjisFileName);

// Starts the program of region `regionNumber`: false after the message of a
// damaged program.yra; true when it was started, or there was nothing to
// start (no program.yra, or a name that gives no command).
bool LaunchProgram(const SharedDir& config, const LauncherDirs& dirs, int regionNumber,
                   ProgramStarter& starter = DefaultProgramStarter());

}  // namespace yoriai
