/*
 * Starts what a launcher region records. LaunchProgram reads the record, LaunchCommand turns its
 * file name into an argument list, and a ProgramStarter runs that list. The record and the profile
 * hold Shift-JIS while the argument list is UTF-8, so names are converted on the way in and
 * extensions back again for the lookup.
 */
#include "launcher/LaunchProgram.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "platform/Cp932.h"

extern char** environ;

namespace yoriai {
namespace {

// A buffer of 260 bytes: the association text is at most 259 bytes.
constexpr size_t kAssociationBuffer = 260;

class SpawnStarter final : public ProgramStarter {
 public:
  void Start(const std::vector<std::string>& argv) override {
    if (argv.empty()) return;
    // These pointers borrow from argv, whose strings outlive the spawn call; the list must end
    // with a null.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The child starts with no blocked signals, default SIGPIPE and its own
    // session, so it outlives us and our terminal.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (err != 0) return;
    // A detached thread waits for the child, so it leaves no zombie and the caller is not held up.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  }
};

// The extension of the last path component, without its full stop; empty
// when it has none.
std::string_view Extension(std::string_view path) {
  // Looking only behind the last slash keeps a dot in a directory name from counting: "a.d/tool"
  // has no extension.
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

}  // namespace

ProgramStarter& DefaultProgramStarter() {
  static SpawnStarter starter;
  return starter;
}

bool IsExecutableFile(Env& env, const std::string& path) {
  FileIdentity id;
  int err;
  return env.Stat(path, id, err) == 0 && !id.isDir && env.Access(path, X_OK, err) == 0;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (char c : line) {
    // Quotes are dropped but join what they touch: "a b"c d gives the words a bc and d, and an
    // empty pair gives an empty word.
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::vector<std::string> AssociatedCommand(const Profile& winIni, std::string_view ext) {
  if (ext.empty()) return {};
  std::optional<std::string> extSjis = Utf8ToSjis(ext);
  std::string association =
      extSjis ? winIni.GetString(kExtensionsSection, *extSjis, "", kAssociationBuffer) : "";
  // Cuts the text at the first '^', or keeps it whole if there is none: "viewer -x ^.txt" becomes
  // viewer and -x, and LaunchCommand appends the file.
  association.resize(std::min(association.find('^'), association.size()));
  std::optional<std::string> command = SjisToUtf8(association);
  return command ? SplitCommandLine(*command) : std::vector<std::string>{};
}

std::vector<std::string> LaunchCommand(const SharedDir& dir, const Profile& winIni,
                                       std::string_view sjisFileName) {
  std::optional<std::string> converted = SjisToUtf8(sjisFileName);
  if (!converted || converted->empty()) return {};
  std::string file = std::move(*converted);
  // Done after the conversion, because in Shift-JIS the backslash's byte can also be the second
  // half of a character.
  std::replace(file.begin(), file.end(), '\\', '/');

  std::vector<std::string> argv = AssociatedCommand(winIni, Extension(file));
  if (!argv.empty()) {
    argv.push_back(file);
    return argv;
  }
  // A name that is no existing file is taken as a command line with arguments; an existing one is
  // run if executable, else handed to the desktop opener.
  if (!dir.FileExists(file)) return SplitCommandLine(file);
  if (IsExecutableFile(dir.env(), file)) return {file};
  return {kDesktopOpener, file};
}

bool LaunchProgram(const SharedDir& config, const LauncherDirs& dirs, int regionNumber,
                   ProgramStarter& starter) {
  ProgramRecord record;
  switch (ReadProgramRegion(config, dirs, regionNumber, record)) {
    case ProgramLookup::kMissing:
      // A region without a program is not an error; false is kept for a record that could not be
      // read.
      return true;
    case ProgramLookup::kFailed:
      return false;
    case ProgramLookup::kFound:
      break;
  }
  const Profile winIni(config, config.MakeNetPath(kWinIniFileName));
  std::vector<std::string> argv = LaunchCommand(config, winIni, record.fileName);
  if (!argv.empty()) starter.Start(argv);
  return true;
}

}  // namespace yoriai
