/*
 * Looks up a sound in the per-user settings and plays it, telling the caller whether there was
 * one.
 */
#include "ui/SoundSetting.h"

#include "settings/UserSettings.h"
#include "ui/AppContext.h"
#include "ui/Sound.h"

namespace yoriai::ui {

int PlaySetting(std::string_view enablingKey, std::string_view fileKey) {
  const auto sound = SettingSound(App().UserProfile(), enablingKey, fileKey);
  if (!sound) return 0;
  PlaySoundFile(*sound);
  return 1;
}

}  // namespace yoriai::ui
