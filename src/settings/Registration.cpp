#include "settings/Registration.h"

#include <functional>
#include <span>

#include "settings/LocalSettings.h"

namespace yoriai {
namespace {

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// One locked update of the local settings file; a failure is told.
Status UpdateLocal(const AppState& app, const SharedDir& config,
                   const std::function<void(ProfileText&)>& edit) {
  Status s = MakeConfigDirectory(config);
  if (s.ok()) {
    s = LocalProfile(config, app).Update([&](ProfileText& text) {
      edit(text);
      return true;
    });
  }
  // A file the shared-file layer refused was told there already.
  if (!s.ok() && RefusalMessage(s).empty()) {
    config.prompt().ShowMessage(kLocalSettingsWriteFailed + config.MakeNetPath(app.settingsFileName));
  }
  return s;
}

// Whether the local settings can take what a registration writes, asked
// before anybody is registered: a registration that this machine cannot
// remember would be made again at the next start.
Status LocalSettingsWritable(const AppState& app, const SharedDir& config) {
  return UpdateLocal(app, config, [](ProfileText&) {});
}

// A registration refused before the shared files are touched, or one the
// registry could not take: the file it concerns.
Status Refused(const SharedDir& net, const char* name) {
  return Status::Fail(kDosGeneralFailure, net.MakeNetPath(name));
}

void Set(ProfileText& text, const StringSetting& s, std::string_view value) {
  (void)text.Set(s.section, s.key, value);
}
void Set(ProfileText& text, const IntSetting& s, int value) {
  (void)text.Set(s.section, s.key, std::to_string(value));
}

// The machine now belongs to `user`: it runs as that user and starts as
// that user from now on.
Status BecomeUser(AppState& app, const SharedDir& config, const UserRecord& user) {
  app.userName = user.name;
  app.userNumber = user.number;
  app.userNumberText = user.numberText;
  app.loginName = user.login;
  return UpdateLocal(app, config, [&](ProfileText& text) {
    Set(text, setting::kNameNumber, user.number);
    Set(text, setting::kVersion, kRegisteredVersion);
  });
}

}  // namespace

std::string NameListText(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& e : entries) text += e + (e.size() == kNameListEntryMax ? "\n" : "\r\n");
  return text;
}

void UseNetworkDirectory(AppState& app, SharedDir& net, const std::string& netDir) {
  app.netDir = netDir;
  net.SetRoot(netDir);
}

Status SetNetworkDirectory(AppState& app, const SharedDir& config, SharedDir& net,
                           const std::string& netDir) {
  UseNetworkDirectory(app, net, netDir);
  return UpdateLocal(app, config, [&](ProfileText& text) { Set(text, setting::kNetDir, netDir); });
}

Status RegisterFromNameList(AppState& app, const SharedDir& config, const SharedDir& net,
                            const NameList& list, size_t selected) {
  if (selected >= list.entries.size()) return Refused(net, kNameListName);
  if (HasControlCharacter(list.entries[selected])) {
    net.prompt().ShowMessage(kUserTextHasControl);
    return Refused(net, kNameListName);
  }
  if (Status s = LocalSettingsWritable(app, config); !s.ok()) return s;
  const std::string path = net.MakeNetPath(kNameListName);
  // Held to the end, so a copy registering at the same moment waits and
  // then finds the list changed. The time stamp alone would miss a change
  // made within its resolution, so the entries are compared as well.
  SharedFile file = net.OpenShared(path, kOpenReadWrite);
  std::vector<uint8_t> old;
  time_t stamp = 0;
  const bool same = file.ok() && file.ReadAll(old).ok() && file.ModTime(stamp).ok() && stamp == list.stamp &&
                    ParseNameList({reinterpret_cast<const char*>(old.data()), old.size()}) == list.entries;
  if (!same) {
    const Status why = file.ok() ? Refused(net, kNameListName) : file.status();
    (void)net.CloseShared(file);
    net.prompt().ShowMessage(kNameListChanged);
    return why;
  }
  int number = 0;
  if (!AllocateUserNumber(net, number)) {
    (void)net.CloseShared(file);
    return Refused(net, kUserRegistryName);
  }
  // The user first, then the list without his name: a failure between the
  // two leaves his name listed (told), never a name gone with nobody
  // registered, which a full disk would make when the old list had to be
  // put back.
  const UserRecord user = MakeUserRecord(list.entries[selected], number);
  if (Status s = EnterUser(net, user); !s.ok()) {
    (void)net.CloseShared(file);
    (void)ReleaseUserNumber(net, number);
    TellNotRegistered(net, s);
    return s;
  }
  std::vector<std::string> rest = list.entries;
  rest.erase(rest.begin() + std::ptrdiff_t(selected));
  if (!net.ReplaceFile(path, AsBytes(NameListText(rest))).ok())
    net.prompt().ShowMessage(kNameListWriteFailed);
  (void)net.CloseShared(file);
  (void)BecomeUser(app, config, user);
  return Status::Ok();
}

Status RegisterSelf(AppState& app, const SharedDir& config, const SharedDir& net, const std::string& name,
                    const std::string& login) {
  if (name.empty()) {
    (void)SetSharedPc(app, config);
    return Status::Ok();
  }
  if (HasControlCharacter(name) || HasControlCharacter(login)) {
    net.prompt().ShowMessage(kUserTextHasControl);
    return Refused(net, kUserRegistryName);
  }
  if (Status s = LocalSettingsWritable(app, config); !s.ok()) return s;
  int number = 0;
  if (!RegisterUser(net, name, login, number)) return Refused(net, kUserRegistryName);  // told
  (void)BecomeUser(app, config, MakeUserRecord(name, number, login));
  return Status::Ok();
}

Status SetSharedPc(AppState& app, const SharedDir& config) {
  app.settings.Set(setting::kAutoLogin, 0);
  return UpdateLocal(app, config, [](ProfileText& text) {
    Set(text, setting::kAutoLogin, 0);
    Set(text, setting::kVersion, kRegisteredVersion);
  });
}

Status SetAutoLoginUser(const AppState& app, const SharedDir& config, int number) {
  return UpdateLocal(app, config, [&](ProfileText& text) { Set(text, setting::kNameNumber, number); });
}

}  // namespace yoriai
