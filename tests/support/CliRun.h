#pragma once
// Running yoriai-cli on a temporary office as one user, for tests that
// drive the system end to end.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TempDir.h"

namespace yoriai::test {

struct CliResult {
  int exit = -1;
  std::string out, err;
};

// Runs the shell command `cmd` with `input` on standard input; scratch
// files live in `tmp`.
inline CliResult RunCaptured(const TempDir& tmp, const std::string& cmd, const std::string& input = "") {
  WriteFileText(tmp / "in", input);
  const std::string redirected =
      cmd + " <'" + tmp / "in" + "' >'" + tmp / "out" + "' 2>'" + tmp / "err" + "'";
  const int status = std::system(redirected.c_str());
  CliResult r;
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadText(tmp / "out");
  r.err = ReadText(tmp / "err");
  return r;
}

// Runs `args` as `user` on `office` with `input` on standard input and
// `env` (NAME=VALUE ...) before it; scratch files live in `tmp`.
inline CliResult RunCliAs(const TempDir& tmp, const std::string& office, int user, const std::string& args,
                          const std::string& input = "", const std::string& env = "") {
  return RunCaptured(tmp,
                     "env -u YORIAI_PASSWORD XDG_CONFIG_HOME='" + tmp.path() + "/config' " + env + " '" +
                         YORIAI_CLI_PATH + "' --netdir '" + office + "' --user " + std::to_string(user) +
                         " " + args,
                     input);
}

// The output's lines without their line ends.
inline std::vector<std::string> OutputLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < text.size();) {
    size_t nl = text.find('\n', pos);
    lines.push_back(text.substr(pos, nl - pos));
    pos = nl == std::string::npos ? text.size() : nl + 1;
  }
  return lines;
}

// A list line without its date column (the second).
inline std::string Undated(const std::string& line) {
  const size_t a = line.find('\t'), b = line.find('\t', a + 1);
  return line.substr(0, a + 1) + line.substr(b + 1);
}

}  // namespace yoriai::test
