#pragma once
// The network directory of the program with the core's messages shown by
// boxes owned by one window (a save error of the status entry belongs to
// the window the entry was made in).
#include "ui/AppContext.h"
#include "ui/QtPrompt.h"

namespace yoriai::ui {

inline SharedDir NetOwnedBy(QtPrompt& prompt) { return SharedDir(App().net, prompt); }

}  // namespace yoriai::ui
