// init and fsck.
#include <iostream>

#include "admin/OfficeSetup.h"
#include "check/OfficeCheck.h"
#include "demo/DemoContent.h"
#include "cli/Commands.h"

namespace yoriai::cli {

int InitCommand(const Args& args) {
  CliPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, args.positional[0]);
  if (Status s = InitNetworkDirectory(dir); !s.ok()) {
    return Fail(kExitRefused, "ネットワークディレクトリを作成できません: " + s.path);
  }
  if (args.Has("--demo")) {
    if (Status s = AddDemoOffice(dir); !s.ok()) {
      return Fail(kExitRefused, "デモのデータを作成できません（利用者が既に登録されています）: " + s.path);
    }
    if (Status s = AddDemoContent(dir); !s.ok()) return Fail(kExitRefused, "デモのデータを作成できません: " + s.path);
  }
  std::cout << dir.root() << '\n';
  return kExitOk;
}

int FsckCommand(Session& session, const Args&) {
  std::vector<FileProblem> problems = CheckOffice(session.dir());
  for (const auto& p : problems) std::cout << p.path << ": " << p.what << '\n';
  return problems.empty() ? kExitOk : kExitRefused;
}

}  // namespace yoriai::cli
