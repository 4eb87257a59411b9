// share-check: whether a directory is fit to be the office's network directory.
#include <iostream>

#include "admin/ShareCheck.h"
#include "cli/Commands.h"

namespace yoriai::cli {
namespace {

// The two spaces after [OK] bring it to the six columns the Japanese words take, a full-width
// character filling two, so the items line up.
const char* VerdictWord(Verdict v) {
  switch (v) {
    case Verdict::kOk:
      return "[OK]  ";
    case Verdict::kWarning:
      return "[注意]";
    case Verdict::kProblem:
      return "[問題]";
  }
  return "";
}

}  // namespace

int ShareCheckCommand(Session& session, const Args& args) {
  std::string dir;
  if (!args.positional.empty()) {
    // A directory named on the line is checked without opening a session; with none, the session
    // is opened without requiring a user and its root is checked.
    dir = args.positional[0];
  } else if (int rc = session.Open(false); rc != kExitOk) {
    return rc;
  } else {
    dir = session.dir().root();
  }
  ShareCheckOptions options;
  options.peer = args.Value("--peer").value_or("");
  const std::vector<ShareFinding> findings = CheckShare(DefaultEnv(), dir, options);
  int problems = 0;
  for (const ShareFinding& f : findings) {
    std::cout << VerdictWord(f.verdict) << ' ' << f.item << ": " << f.found << '\n';
    if (!f.advice.empty() && f.verdict != Verdict::kOk) std::cout << "        → " << f.advice << '\n';
    // The comparison adds 1 or 0, so warnings are printed but do not change the exit status.
    problems += f.verdict == Verdict::kProblem;
  }
  if (problems == 0) {
    std::cout << "共有フォルダーとして使えます\n";
    return kExitOk;
  }
  std::cerr << "yoriai-cli: 共有フォルダーに問題が " << problems << " 件あります\n";
  return kExitRefused;
}

}  // namespace yoriai::cli
