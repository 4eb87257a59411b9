#pragma once
// The running program's state, shared by every window: the application
// state of the core, the two directories the settings and shared files
// live in, the prompt that answers the core with message boxes, and one
// handle per feature window (null while that window is closed).
#include <QPointer>
#include <QWidget>
#include <array>
#include <ctime>

#include "settings/AppState.h"
#include "settings/ProgramDirs.h"
#include "store/Profile.h"
#include "store/SharedDir.h"
#include "ui/QtPrompt.h"

namespace yoriai::ui {

enum class Feature { kChat, kMemo, kBbs, kBord, kRcvList, kSndList, kCale, kMsg, kCount };

class AppContext {
 public:
  explicit AppContext(Env& env = DefaultEnv());

  AppState state;
  QtPrompt prompt;
  SharedDir config;  // rooted at the configuration directory
  SharedDir net;     // rooted at the network directory
  ProgramDirs launcherDirs;
  time_t startTime = 0;
  // The user number text the program's own mail, phone-memo and message
  // commands select: the partner last dealt with (the board's person, a
  // mail view's partner, the poster on display), kept until replaced.
  // A window that opens a dialog for a person passes him to it instead.
  std::string presetRecipient;

  Profile LocalProfile() const;
  Profile UserProfile() const;

  QPointer<QWidget>& Window(Feature f) { return windows_[size_t(f)]; }

 private:
  std::array<QPointer<QWidget>, size_t(Feature::kCount)> windows_;
};

// The program's one context. Tests install their own with SetApp.
AppContext& App();
void SetApp(AppContext* context);

}  // namespace yoriai::ui
