#pragma once
// The login, password entry, password change, automatic-login user and
// connected-users dialogs, all working on App().
#include <QWidget>
#include <span>

#include "settings/SettingsKeys.h"

namespace yoriai::ui {

// Dialog 971: 1 logged in (the current user switched and loaded with the
// settings of `rooms`, see settings/Login.h), 0 cancelled.
int RunLoginDialog(QWidget* owner, std::span<const SettingsTable> rooms);
// Dialog 400: 1 when the typed password is the current user's, 0 cancelled.
int RunPasswordDialog(QWidget* owner);
// Dialog 410: 1 changed, 0 cancelled.
int RunPasswordChangeDialog(QWidget* owner);
// Dialog 973: OK makes the selected user the machine's user from the next
// start; always 0.
int RunAutoLoginDialog(QWidget* owner);
// Dialog 979: who is running, with the time each copy started; always 0.
int RunConnectedUsersDialog(QWidget* owner);

}  // namespace yoriai::ui
