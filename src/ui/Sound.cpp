#include "ui/Sound.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>
#include <algorithm>

#include "platform/Cp932.h"

namespace yoriai::ui {
namespace {

std::function<void(const std::string&)>& Hook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

// One effect for the whole program: a new sound replaces the one playing,
// and the object outlives the call so playback is not cut off.
QSoundEffect& Effect() {
  static QSoundEffect* effect = new QSoundEffect(qApp);
  return *effect;
}

}  // namespace

void SetSoundHook(std::function<void(const std::string&)> hook) { Hook() = std::move(hook); }

void PlaySoundFile(const std::string& sjisPath, bool beepIfUnplayable) {
  if (Hook()) {
    Hook()(sjisPath);
    return;
  }
  std::string path = SjisToUtf8Lossy(sjisPath);
  std::replace(path.begin(), path.end(), '\\', '/');
  const QString local = QString::fromStdString(path);
  QSoundEffect& effect = Effect();
  effect.stop();
  if (path.empty() || !QFileInfo(local).isFile()) {
    if (beepIfUnplayable) QApplication::beep();
    return;
  }
  effect.setSource(QUrl::fromLocalFile(local));
  effect.play();
}

}  // namespace yoriai::ui
