// init and fsck.
#include <iostream>

#include "admin/OfficeSetup.h"
#include "check/OfficeCheck.h"
#include "cli/Commands.h"
#include "demo/DemoContent.h"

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
    if (Status s = AddDemoContent(dir); !s.ok())
      return Fail(kExitRefused, "デモのデータを作成できません: " + s.path);
  }
  std::cout << dir.root() << '\n';
  return kExitOk;
}

// Without --repair every finding is a line and any makes the exit 1. With
// it, the findings, then a line for each removal or cut; the exit is 1 while
// anything remains that was not mended.
int FsckCommand(Session& session, const Args& args) {
  const bool repair = args.Has("--repair");
  std::vector<FileProblem> problems = repair ? RepairOffice(session.dir()) : CheckOffice(session.dir());
  bool remains = false;
  for (const auto& p : problems) {
    std::cout << Out(p.path, kLocal) << ": " << Out(p.what, kLocal);
    if (repair && p.repair == Repair::kNone) std::cout << "（確実には修復できないので、そのままにしました）";
    std::cout << '\n';
    remains = remains || !p.repaired;
  }
  if (!repair) return problems.empty() ? kExitOk : kExitRefused;
  for (const auto& p : problems) {
    if (p.repair == Repair::kNone) continue;
    const char* done =
        p.repair == Repair::kRemoveFile ? "削除しました" : "最後の不完全なレコードを切り詰めました";
    if (p.repaired) {
      std::cout << Out(p.path, kLocal) << ": " << done << '\n';
    } else {
      std::cerr << Out(p.path, kLocal) << ": 修復できませんでした\n";
    }
  }
  return remains ? kExitRefused : kExitOk;
}

}  // namespace yoriai::cli
