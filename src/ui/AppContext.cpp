#include "ui/AppContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include "settings/LocalSettings.h"

// The program's icons and pictures live in a static library, whose
// resources must be registered by hand.
static void InitResources() { Q_INIT_RESOURCE(yoriai); }

namespace yoriai::ui {
namespace {
AppContext* g_app = nullptr;

// The shipped picture and menu: in the installed data folder, found from
// the program's own directory (so a tree installed under another prefix
// or relocated finds its own), or in the copy beside the program that its
// build tree keeps.
std::string DataDirectory(Env& env) {
  const QString programDir = QCoreApplication::applicationDirPath();
  const std::string installed =
      QFile::encodeName(QDir::cleanPath(programDir + "/" YORIAI_DATA_DIR)).toStdString();
  FileIdentity id;
  int err;
  if (env.Stat(installed, id, err) == 0) return installed;
  return QFile::encodeName(programDir + "/data").toStdString();
}

}  // namespace

AppContext::AppContext(Env& env) : config(env, prompt, ConfigDirectory()), net(env, prompt, std::string{}) {
  InitResources();
  launcherDirs.configDir = ConfigDirectory();
  launcherDirs.dataDir = DataDirectory(env);
}

Profile AppContext::LocalProfile() const { return yoriai::LocalProfile(config, state); }
Profile AppContext::UserProfile() const { return yoriai::UserProfile(net, state); }

AppContext& App() {
  if (!g_app) {
    static AppContext fallback;
    g_app = &fallback;
  }
  return *g_app;
}

void SetApp(AppContext* context) { g_app = context; }

}  // namespace yoriai::ui
