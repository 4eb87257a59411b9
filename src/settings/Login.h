#pragma once
// Logging in with a login name and a password, and changing the password.
// Names and passwords are Shift-JIS; the messages are UTF-8, as a prompt's.
#include <ctime>
#include <span>
#include <string>

#include "settings/AppState.h"
#include "store/SharedDir.h"

namespace yoriai {

inline constexpr char kLoginNameWrong[] = "ＬＯＧＩＮ名が違います";
inline constexpr char kPasswordWrong[] = "パスワードが違います";
inline constexpr char kOldPasswordWrong[] = "旧パスワードに誤りがあります";
inline constexpr char kPasswordRepeatWrong[] = "パスワードの再入力に誤りがあります";

// kPasswordUnreadable: the user's password file exists but cannot be read
// (PasswordUnreadableMessage of app.password says which).
enum class LoginResult { kUnknownLogin, kWrongPassword, kPasswordUnreadable, kLoggedIn };

// Finds the last registry record with `login` (an empty login name finds
// the users registered from the name list). Found: `app` switches to that
// user and loads the user's settings (the foundation's keys and those of
// `rooms`) and password (LoadUserSettings, with the fortune shown through
// net's prompt), and stays switched even when the password then does not
// match. A record whose number names no user
// is not found.
LoginResult LoginWith(AppState& app, std::span<const SettingsTable> rooms, const SharedDir& net,
                      const std::string& login, const std::string& password, time_t startTime);

// kPasswordUnreadable: the current password could not be read, so it
// cannot be checked and nothing is stored.
enum class PasswordChange { kPasswordUnreadable, kWrongOld, kRepeatDiffers, kChanged };

// Checks the old password against the current user's and the repeat
// against the new one; then stores the new one (an empty one too). When
// the file cannot be written the new password holds for this run.
PasswordChange ChangePassword(AppState& app, const SharedDir& net, const std::string& oldPassword,
                              const std::string& newPassword, const std::string& repeat);

}  // namespace yoriai
