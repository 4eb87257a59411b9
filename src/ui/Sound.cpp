#include "ui/Sound.h"

#include <QApplication>
#include <QFile>
#include <QLibrary>
#include <QString>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/Cp932.h"
#include "ui/SoundModule.h"

namespace yoriai::ui {
namespace {

constexpr qint64 kWaveHeaderBytes = 12;

std::function<void(const std::string&)>& Hook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

SoundOutput& Output() {
  static SoundOutput output;
  return output;
}

// Whether the file is a regular file that starts as a wave file does
// ("RIFF", a length, "WAVE"). Opened first: on a stalled share the open is
// what hangs, and it hangs here, away from the window thread.
bool IsWaveFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.isSequential()) return false;
  const QByteArray head = file.read(kWaveHeaderBytes);
  return head.size() == kWaveHeaderBytes && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

struct WavePlayer {
  PlayWaveFunction play = nullptr;
  StopWaveFunction stop = nullptr;
};

// The playback module: beside the program in the build tree, in the
// program's library directory once installed (found from the program's
// own directory, so an install under another prefix finds it too). Loaded
// once; a module that is missing stays missing for the run.
const WavePlayer& Player() {
  static const WavePlayer player = [] {
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString candidates[] = {programDir + "/" YORIAI_SOUND_MODULE_NAME,
                                  programDir + "/" YORIAI_SOUND_MODULE_DIR "/" YORIAI_SOUND_MODULE_NAME};
    for (const QString& path : candidates) {
      QLibrary library(path);
      auto play = reinterpret_cast<PlayWaveFunction>(library.resolve(kPlayWaveSymbol));
      auto stop = reinterpret_cast<StopWaveFunction>(library.resolve(kStopWaveSymbol));
      if (play && stop) return WavePlayer{play, stop};  // the library stays loaded
    }
    return WavePlayer{};
  }();
  return player;
}

void Beep() { QApplication::beep(); }

// On the window thread, once the file was looked at.
void Sound(const QString& waveFile, bool beepIfUnplayable) {
  if (Output()) {
    if (!waveFile.isEmpty() || beepIfUnplayable) Output()(waveFile);
    return;
  }
  const WavePlayer& player = Player();
  if (waveFile.isEmpty() || !player.play) {
    if (player.stop) player.stop();
    if (beepIfUnplayable) Beep();
    return;
  }
  player.play(waveFile.toUtf8().constData(), beepIfUnplayable ? &Beep : nullptr);
}

// How a look at a file finds its way back: to the receiver, a child of the
// application that the looking thread can outlive, and only while it is
// still the newest request.
struct Requests {
  std::mutex mutex;
  QObject* receiver = nullptr;
  uint64_t newest = 0;
};

std::atomic<int>& LooksRunning() {
  static std::atomic<int> running = 0;
  return running;
}

std::shared_ptr<Requests> TheRequests() {
  static const std::shared_ptr<Requests> requests = [] {
    auto r = std::make_shared<Requests>();
    r->receiver = new QObject(qApp);
    QObject::connect(r->receiver, &QObject::destroyed, [r] {
      std::lock_guard lock(r->mutex);
      r->receiver = nullptr;
    });
    return r;
  }();
  return requests;
}

}  // namespace

void SetSoundHook(std::function<void(const std::string&)> hook) { Hook() = std::move(hook); }

void SetSoundOutput(SoundOutput output) { Output() = std::move(output); }

void PlaySoundFile(const std::string& sjisPath, bool beepIfUnplayable) {
  if (Hook()) {
    Hook()(sjisPath);
    return;
  }
  std::string path = SjisToUtf8Lossy(sjisPath);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) {
    Sound(QString(), beepIfUnplayable);
    return;
  }
  std::shared_ptr<Requests> requests = TheRequests();
  uint64_t request;
  {
    std::lock_guard lock(requests->mutex);
    request = ++requests->newest;
  }
  auto look = [requests, request, file = QString::fromStdString(path), beepIfUnplayable] {
    const QString wave = IsWaveFile(file) ? file : QString();
    {
      std::lock_guard lock(requests->mutex);
      if (requests->receiver && request == requests->newest) {
        QMetaObject::invokeMethod(
            requests->receiver, [wave, beepIfUnplayable] { Sound(wave, beepIfUnplayable); },
            Qt::QueuedConnection);
      }
    }
    --LooksRunning();
  };
  ++LooksRunning();
  try {
    // Detached: a look that hangs on the share only reads, and the end of
    // the program may cut it short.
    std::thread(std::move(look)).detach();
  } catch (const std::system_error&) {
    --LooksRunning();
    Sound(QString(), beepIfUnplayable);
  }
}

int SoundFilesBeingLookedAt() { return LooksRunning(); }

std::vector<std::string> PlayableSoundPatterns() {
  // The player takes wave files only (IsWaveFile); anything else beeps.
  return {"*.wav"};
}

}  // namespace yoriai::ui
