#include "ui/Sound.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeDatabase>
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

std::vector<std::string> PlayableSoundPatterns() {
  // Wave files always play; the MIME database names the files of each
  // further type the player takes.
  std::vector<std::string> patterns{"*.wav"};
  const QMimeDatabase mime;
  for (const QString& type : QSoundEffect::supportedMimeTypes()) {
    for (const QString& glob : mime.mimeTypeForName(type).globPatterns()) {
      if (std::find(patterns.begin(), patterns.end(), glob.toStdString()) == patterns.end())
        patterns.push_back(glob.toStdString());
    }
  }
  return patterns;
}

}  // namespace yoriai::ui
