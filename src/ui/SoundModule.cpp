// The wave-playback module (interface in SoundModule.h).
#include "ui/SoundModule.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>

namespace {

void (*g_unplayable)() = nullptr;

// One effect for the whole program: a new sound replaces the one playing,
// and the object outlives the call so playback is not cut off.
QSoundEffect& Effect() {
  static QSoundEffect* effect = [] {
    auto* e = new QSoundEffect(qApp);
    QObject::connect(e, &QSoundEffect::statusChanged, e, [e] {
      if (e->status() == QSoundEffect::Error && g_unplayable) g_unplayable();
    });
    return e;
  }();
  return *effect;
}

}  // namespace

extern "C" Q_DECL_EXPORT void yoriai_play_wave(const char* utf8Path, void (*unplayable)()) {
  QSoundEffect& effect = Effect();
  effect.stop();
  g_unplayable = unplayable;
  const QUrl source = QUrl::fromLocalFile(QString::fromUtf8(utf8Path));
  // The same source again is not loaded again, so its error is not told again.
  if (source == effect.source() && effect.status() == QSoundEffect::Error) {
    if (unplayable) unplayable();
    return;
  }
  effect.setSource(source);
  effect.play();
}

extern "C" Q_DECL_EXPORT void yoriai_stop_wave() { Effect().stop(); }
