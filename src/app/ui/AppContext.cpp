/*
 * Keeps the pointer to the context the UI works on and hands it out through App(). With none set,
 * App() builds a fallback context and returns that one until SetApp replaces it.
 */
#include "app/ui/AppContext.h"

#include "settings/LocalSettings.h"

namespace yoriai::ui {
namespace {
AppContext* g_app = nullptr;
}

AppContext::AppContext(Env& env)
    : config(env, prompt, ConfigDirectory()), net(env, prompt, std::string{}) {
  launcherDirs.configDir = ConfigDirectory();
#ifdef YORIAI_DATA_DIR
  launcherDirs.dataDir = YORIAI_DATA_DIR;
#endif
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

// The context is not owned here and must outlive its use.
void SetApp(AppContext* context) { g_app = context; }

}  // namespace yoriai::ui
