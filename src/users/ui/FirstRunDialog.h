#pragma once
// The first-run set-up dialog (800) and the self-registration dialog (210)
// it opens, working on App().
#include <QWidget>

namespace yoriai::ui {

// 1 when the machine has been set up (a registered user, or a shared PC),
// 0 when cancelled.
int RunFirstRunDialog(QWidget* owner);
// 1 when confirmed (a new user registered, or with an empty name a shared
// PC), 0 when cancelled.
int RunSelfRegistrationDialog(QWidget* owner);

}  // namespace yoriai::ui
