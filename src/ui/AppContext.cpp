#include "ui/AppContext.h"

#include <QtGlobal>

#include "settings/LocalSettings.h"

// The program's icons and pictures live in a static library, whose
// resources must be registered by hand.
static void InitResources() { Q_INIT_RESOURCE(yoriai); }

namespace yoriai::ui {
namespace {
AppContext* g_app = nullptr;
}

AppContext::AppContext(Env& env)
    : config(env, prompt, ConfigDirectory()), net(env, prompt, std::string{}) {
  InitResources();
  launcherDirs.configDir = ConfigDirectory();
  // The installed data directory; a program run from its build tree finds
  // the shipped picture and menu in the sources instead.
  launcherDirs.dataDir = YORIAI_DATA_DIR;
  FileIdentity id;
  int err;
  if (env.Stat(launcherDirs.dataDir, id, err) != 0) launcherDirs.dataDir = YORIAI_SOURCE_DATA_DIR;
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
