/*
 * Moves the dialog's values between the application state, the local and per-user settings files
 * and one struct. Tables of member pointers pair each key with its field, so loading, normalising
 * and saving walk the same lists. Saving corrects a copy of the values, makes the user's
 * directory, updates the two files, then the application state, and last the display list. A
 * failure in one of these steps does not stop the later ones; it only turns the result false.
 */
#include "app/EnvironmentSettings.h"

#include <algorithm>
#include <cstdio>

#include "bbs/BbsSettings.h"
#include "board/BoardSettings.h"
#include "calendar/ReminderSettings.h"
#include "chat/ChatSettings.h"
#include "mail/MailSettings.h"
#include "message/MessageSettings.h"
#include "settings/LocalSettings.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

using E = EnvironmentSettings;

// A check box of the general page: its key, its value in the dialog and
// whether the application state keeps it (not: only written).
struct SwitchField {
  // The key also names the file the switch belongs to, which IsLocal reads when saving.
  const IntSetting* key;
  int E::*value;
  // When false, loading takes the value from the per-user file and saving leaves the application
  // state alone.
  bool kept;
};

// A switch added here is loaded, reduced to 0 or 1 and saved without further code. One that is not
// kept must have a per-user key, because loading looks for it in that file only.
constexpr SwitchField kSwitches[] = {
    {&setting::kAutoLogin, &E::autoLogin, true},
    {&setting::kWindowPos, &E::windowPos, true},
    {&setting::kMailPopup, &E::mailPopup, true},
    {&setting::kMailSend, &E::mailSend, true},
    {&setting::kLoginCheck, &E::loginCheck, true},
    {&setting::kBbsCheck, &E::bbsCheck, false},
    {&setting::kExecCheck, &E::execCheck, true},
    {&setting::kFortune, &E::fortune, true},
    {&setting::kMinimize, &E::minimize, true},
    {&setting::kConfidentialColor, &E::confidentialColor, true},
};

// The field is text because the file gets what was typed, while the application state gets the
// number parsed from it.
struct IntervalField {
  const IntSetting* key;
  std::string E::*text;
};

constexpr IntervalField kIntervals[] = {
    {&setting::kMailCheckSec, &E::mailCheckSec},
    {&setting::kMsgCheckSec, &E::msgCheckSec},
    {&setting::kChatCheckSec, &E::chatCheckSec},
    {&setting::kBbsCheckSec, &E::bbsCheckSec},
};

struct ModemField {
  const IntSetting* key;
  int ModemSettings::*value;
};

// These keys go to the local file without an IsLocal test, so a per-user key must not be put here.
constexpr ModemField kModemFields[] = {
    {&setting::kModemUse, &ModemSettings::use},
    {&setting::kModemPort, &ModemSettings::port},
    {&setting::kModemType, &ModemSettings::type},
    {&setting::kModemBps, &ModemSettings::bps},
};

// Splits the switches between the two updates in SaveEnvironmentSettings: one tests this and the
// other its negation, so a switch is written to exactly one file.
bool IsLocal(const IntSetting& key) { return key.file == SettingsFile::kLocal; }

// The login is left out of the comparison because SaveDisplayList clears it: a registered user
// with a login would otherwise never match the saved entry.
bool SameLine(const UserRecord& a, const UserRecord& b) {
  return a.name == b.name && a.numberText == b.numberText;
}

// The page's two lists: the display list in file order, and the registry
// less one identical line for each display-list entry.
void LoadDisplayOrder(const AppState& app, const SharedDir& net, EnvironmentSettings& v) {
  if (!ReadUserRegistry(net, v.registered).ok()) {
    v.registered.clear();
    net.prompt().ShowMessage(net.MakeNetPath(kUserRegistryName));
  }
  const std::string listPath = net.MakeUserPath(app.userNumberText, kUserRegistryName);
  if (!net.FileExists(listPath) || !ReadUserRecords(net, listPath, v.displayList).ok()) {
    v.displayList.clear();
  }
  for (const UserRecord& shown : v.displayList) {
    // Only the first match is erased per entry. With two identical registry lines and one such
    // entry on the display list, one line remains among the registered users; an entry without a
    // match stays on the display list.
    auto same = std::find_if(v.registered.begin(), v.registered.end(),
                             [&](const UserRecord& r) { return SameLine(r, shown); });
    if (same != v.registered.end()) v.registered.erase(same);
  }
}

// Replaces the display list whole, under the old file's lock so two
// copies of the same user saving at once each leave a complete list.
bool SaveDisplayList(const AppState& app, const SharedDir& net, const std::vector<UserRecord>& list) {
  std::vector<uint8_t> bytes;
  bytes.reserve(list.size() * kUserRecordSize);
  for (const UserRecord& user : list) {
    UserRecord record = user;
    record.login.clear();
    const auto encoded = EncodeUserRecord(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  bool written = false;
  // With an unusable number text no path is built; `written` stays false, and the message and the
  // result report the failure.
  if (IsUserNumberText(app.userNumberText)) {
    SharedFile old =
        net.OpenCreatingDirectory(net.MakeUserPath(app.userNumberText, kUserRegistryName), kOpenOrCreate);
    if (old.ok()) {
      written = net.ReplaceFile(old.path(), bytes).ok();
      // The close stands to the left of && so that it runs even after a failed replacement; the
      // other way round it would be skipped. A failed close also counts as not written.
      written = net.CloseShared(old).ok() && written;
    }
  }
  if (!written) net.prompt().ShowMessage("regist error");
  return written;
}

}  // namespace

EnvironmentSettings LoadEnvironmentSettings(const AppState& app, const SharedDir& config,
                                            const SharedDir& net) {
  const ProfileText local = LocalProfile(config, app).Read();
  const ProfileText user = UserProfile(net, app).Read();
  EnvironmentSettings v;
  const Settings& s = app.settings;
  v.title = s.String(setting::kTitle);
  v.netDir = app.netDir;
  // The stored number only decides whether a name appears. The name is the running user's, even if
  // the number belongs to someone else.
  if (ReadSetting(local, setting::kNameNumber) != 0) v.autoLoginName = app.userName;
  for (const SwitchField& f : kSwitches) {
    v.*f.value = f.kept ? s.Int(*f.key) : ReadSetting(user, *f.key);
  }
  v.rclk = s.Int(setting::kRclk);
  v.reminder = s.Int(setting::kReminder);
  // Comes from the parsed number in the application state, so letters typed after the digits are
  // not shown when the dialog opens again.
  for (const IntervalField& f : kIntervals) v.*f.text = std::to_string(s.Int(*f.key));
  // Unlike at start, an unset sound switch shows as off here.
  v.mailWave = user.GetInt(setting::kMailWave.section, setting::kMailWave.key, 0);
  v.destWave = user.GetInt(setting::kDestWave.section, setting::kDestWave.key, 0);
  v.mailWaveFile = ReadSetting(user, setting::kMailWaveFile);
  v.destWaveFile = ReadSetting(user, setting::kDestWaveFile);
  // The modem values are read from the file here, and saving does not copy them into the
  // application state.
  for (const ModemField& f : kModemFields) v.modem.*f.value = ReadSetting(local, *f.key);
  for (size_t i = 0; i < v.modem.devices.size(); ++i) {
    v.modem.devices[i] = ReadSetting(local, setting::kModemDevice[i]);
  }
  LoadDisplayOrder(app, net, v);
  return v;
}

bool SaveEnvironmentSettings(AppState& app, const SharedDir& config, const SharedDir& net,
                             const EnvironmentSettings& values) {
  EnvironmentSettings v = values;
  // The argument is a buffer size, one more than the text may have: 21 for a title of 20 bytes.
  v.title = CutToBuffer(v.title, kTitleMaxBytes + 1);
  const auto oneOrZero = [](int& value) { value = value != 0 ? 1 : 0; };
  for (const SwitchField& f : kSwitches) oneOrZero(v.*f.value);
  oneOrZero(v.mailWave);
  oneOrZero(v.destWave);
  // Valid actions are 0 to 7; a value such as 8 or -1 is replaced by the one in use. An unlisted
  // reminder time, by contrast, becomes 0.
  if (v.rclk < 0 || v.rclk >= kRclkCount) v.rclk = app.settings.Int(setting::kRclk);
  if (std::find(std::begin(setting::kReminderChoices), std::end(setting::kReminderChoices), v.reminder) ==
      std::end(setting::kReminderChoices)) {
    v.reminder = 0;
  }

  // Written first so the per-user settings below have their directory.
  if (IsUserNumberText(app.userNumberText)) (void)net.MakeDirectory(net.MakeNetPath(app.userNumberText));

  const auto setInt = [](ProfileText& text, const IntSetting& key, int value) {
    (void)text.Set(key.section, key.key, std::to_string(value));
  };
  const Status local = LocalProfile(config, app).Update([&](ProfileText& text) {
    (void)text.Set(setting::kNetDir.section, setting::kNetDir.key, v.netDir);
    for (const SwitchField& f : kSwitches) {
      if (IsLocal(*f.key)) setInt(text, *f.key, v.*f.value);
    }
    for (const ModemField& f : kModemFields) setInt(text, *f.key, v.modem.*f.value);
    for (size_t i = 0; i < v.modem.devices.size(); ++i) {
      const StringSetting& key = setting::kModemDevice[i];
      const std::string& device = v.modem.devices[i];
      // The comparison is with the text being updated, not with what the dialog loaded, so a
      // device that the file already names is not set again.
      if (!device.empty() && device != ReadSetting(text, key)) (void)text.Set(key.section, key.key, device);
    }
    // Asks for the write even when no value changed, unlike PrepareDemo, which returns whether the
    // text differs.
    return true;
  });
  const Status perUser = UserProfile(net, app).Update([&](ProfileText& text) {
    (void)text.Set(setting::kTitle.section, setting::kTitle.key, v.title);
    for (const SwitchField& f : kSwitches) {
      if (!IsLocal(*f.key)) setInt(text, *f.key, v.*f.value);
    }
    setInt(text, setting::kRclk, v.rclk);
    setInt(text, setting::kReminder, v.reminder);
    // As typed; a text with a line break would change other lines and is refused.
    for (const IntervalField& f : kIntervals) (void)text.Set(f.key->section, f.key->key, v.*f.text);
    setInt(text, setting::kMailWave, v.mailWave);
    (void)text.Set(setting::kMailWaveFile.section, setting::kMailWaveFile.key, v.mailWaveFile);
    setInt(text, setting::kDestWave, v.destWave);
    (void)text.Set(setting::kDestWaveFile.section, setting::kDestWaveFile.key, v.destWaveFile);
    return true;
  });

  // The application state takes the new values whether or not the files could be written, so the
  // running program follows the dialog even when the settings will not last.
  Settings& s = app.settings;
  s.Set(setting::kTitle, v.title);
  for (const SwitchField& f : kSwitches) {
    if (f.kept) s.Set(*f.key, v.*f.value);
  }
  s.Set(setting::kRclk, v.rclk);
  s.Set(setting::kReminder, v.reminder);
  // Leading blanks, a sign and digits; no digits turns the polling off.
  for (const IntervalField& f : kIntervals) s.Set(*f.key, ParseProfileInt(v.*f.text, 0));
  s.Set(setting::kMailWave, v.mailWave);
  s.Set(setting::kMailWaveFile, v.mailWaveFile);
  s.Set(setting::kDestWave, v.destWave);
  s.Set(setting::kDestWaveFile, v.destWaveFile);

  bool saved = true;
  // Pairs each result with the directory whose prompt reports it. Both are looked at, so two
  // failed files can give two messages.
  for (const auto& [written, where] : {std::pair(&local, &config), std::pair(&perUser, &net)}) {
    if (written->ok()) continue;
    saved = false;
    // A file the shared-file layer refused was told there already.
    if (RefusalMessage(*written).empty())
      where->prompt().ShowMessage(kSettingsFileWriteFailed + written->path);
  }
  // SaveDisplayList comes first in the expression because `saved &&` before it would skip the
  // display list after a failed settings file.
  return SaveDisplayList(app, net, v.displayList) && saved;
}

}  // namespace yoriai
