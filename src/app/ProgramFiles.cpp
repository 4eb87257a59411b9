/*
 * Creates and deletes the login marker, reads the information text and saves the board mode,
 * handing failures back as a Status without showing a message.
 */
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
  // Closes before either status is examined, so a failed time stamp does not skip the close; if
  // both fail, the time stamp's error is returned.
  Status c = net.CloseShared(f);
  return s.ok() ? c : s;
}

Status DeleteLoginMarker(const SharedDir& net, const AppState& app) {
  return net.DeleteShared(net.MakeUserPath(app.userNumberText, kLoginMarkerName));
}

Status ReadInfoText(const SharedDir& net, std::optional<std::string>& text) {
  // Cleared first, so a missing file or a failed read leaves nullopt and not the text of an
  // earlier call.
  text.reset();
  SharedFile f = net.OpenShared(net.MakeNetPath(kInfoTextName), kOpenRead);
  if (!f.ok()) {
    const int dos = f.status().dos;
    return dos == kDosFileNotFound || dos == kDosPathNotFound ? Status::Ok() : f.status();
  }
  std::vector<uint8_t> bytes;
  if (Status read = f.ReadAll(bytes); !read) return read;
  text.emplace(bytes.begin(), bytes.end());
  return Status::Ok();
}

Status SaveSettingsAtEnd(const SharedDir& net, const AppState& app) {
  return WriteSetting(UserProfile(net, app), setting::kBordType, app.settings.Int(setting::kBordType));
}

}  // namespace yoriai
