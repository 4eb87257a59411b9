#include "app/ProgramFiles.h"

#include "board/BoardSettings.h"
#include "settings/LocalSettings.h"
#include "settings/SettingsKeys.h"
#include "users/ConnectedUsers.h"

namespace yoriai {

Status CreateLoginMarker(const SharedDir& net, const AppState& app) {
  SharedFile f =
      net.OpenShared(net.MakeUserPath(app.userNumberText, kLoginMarkerName), kOpenCreate | kOpenWrite);
  if (!f.ok()) return f.status();
  // Truncating an empty file leaves its time stamp; the marker must carry
  // the time of this start.
  Status s = f.SetModTime(net.env().Now());
  Status c = net.CloseShared(f);
  return s.ok() ? c : s;
}

Status DeleteLoginMarker(const SharedDir& net, const AppState& app) {
  return net.DeleteShared(net.MakeUserPath(app.userNumberText, kLoginMarkerName));
}

bool ReadInfoText(const SharedDir& net, std::string& text) {
  SharedFile f = net.OpenShared(net.MakeNetPath(kInfoTextName), kOpenRead);
  if (!f.ok()) return false;
  std::vector<uint8_t> bytes;
  if (!f.ReadAll(bytes).ok()) return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

void SaveSettingsAtEnd(const SharedDir& net, const AppState& app) {
  (void)WriteSetting(UserProfile(net, app), setting::kBordType, app.settings.Int(setting::kBordType));
}

}  // namespace yoriai
