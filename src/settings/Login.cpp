#include "settings/Login.h"

#include "settings/UserSettings.h"
#include "users/Password.h"
#include "users/UserRegistry.h"

namespace yoriai {

LoginResult LoginWith(AppState& app, std::span<const SettingsTable> rooms, const SharedDir& net,
                      const std::string& login, const std::string& password, time_t startTime) {
  std::optional<UserRecord> user;
  (void)FindUserByLogin(net, login, user);  // a registry that cannot be read knows no one
  // The number text names the mailbox directory, so a damaged one must
  // never be followed.
  if (!user || !IsUserNumberText(user->numberText) || user->numberText != UserNumberText(user->number)) {
    return LoginResult::kUnknownLogin;
  }
  app.userName = user->name;
  app.userNumber = user->number;
  app.userNumberText = user->numberText;
  app.loginName = user->login;
  LoadUserSettings(app, rooms, net, net.prompt(), startTime, uint32_t(net.env().Now()));
  if (app.password.kind == PasswordCheck::Kind::kUnreadable) return LoginResult::kPasswordUnreadable;
  if (!CheckPassword(app.password, password)) return LoginResult::kWrongPassword;
  // What copies that died in a rewrite left in the network directory and
  // in the user's mailbox (the check finds the rest).
  net.RemoveLeftoverTemporaries(net.root());
  net.RemoveLeftoverTemporaries(net.MakeNetPath(user->numberText));
  return LoginResult::kLoggedIn;
}

PasswordChange ChangePassword(AppState& app, const SharedDir& net, const std::string& oldPassword,
                              const std::string& newPassword, const std::string& repeat) {
  if (app.password.kind == PasswordCheck::Kind::kUnreadable) return PasswordChange::kPasswordUnreadable;
  if (!CheckPassword(app.password, oldPassword)) return PasswordChange::kWrongOld;
  if (newPassword != repeat) return PasswordChange::kRepeatDiffers;
  // A file that cannot be written still leaves the new check value in memory.
  (void)SavePassword(net, app.userNumberText, newPassword, app.password);
  return PasswordChange::kChanged;
}

}  // namespace yoriai
