#include "ui/Sound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <chrono>
#include <thread>

#include "GuiTest.h"
#include "WaitUntil.h"
#include "ui/SoundModule.h"

using namespace yoriai;

namespace {

constexpr char kBeep[] = "(beep)";

class SoundTest : public test::GuiTest {
 protected:
  SoundTest() {
    ui::SetSoundOutput([this](const QString& wave) {
      played.push_back(wave.isEmpty() ? std::string(kBeep) : wave.toStdString());
    });
    test::WriteFileBytes(tmp / "ok.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
    test::WriteFileText(tmp / "text.wav", "not a wave file at all");
  }
  ~SoundTest() override { ui::SetSoundOutput(nullptr); }

  // Runs the event loop until `count` sounds came out (or ten seconds).
  void WaitFor(size_t count) {
    test::WaitUntil([&] { return played.size() >= count; }, 10000);
  }
  // Runs the event loop a while to let anything more come out.
  static void Linger() {
    for (int i = 0; i < 50; ++i) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::vector<std::string> played;
};

TEST_F(SoundTest, WhatAFileComesTo) {
  const std::string ok = tmp / "ok.wav";
  std::string backslashed = ok;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  struct Case {
    std::string name;
    bool beepIfUnplayable;
    std::vector<std::string> played;
  } cases[] = {
      {ok, true, {ok}},
      {backslashed, true, {ok}},
      {"", true, {kBeep}},
      {tmp / "missing.wav", true, {kBeep}},
      {tmp / "text.wav", true, {kBeep}},  // there, but no wave file
      {tmp.path(), true, {kBeep}},        // a directory
      {tmp / "missing.wav", false, {}},   // the settings' sound test stays silent
      {tmp / "text.wav", false, {}},
      {ok, false, {ok}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.beepIfUnplayable ? "" : " (no beep)"));
    played.clear();
    ui::PlaySoundFile(c.name, c.beepIfUnplayable);
    WaitFor(c.played.size());
    Linger();
    EXPECT_EQ(played, c.played);
  }
}

// A file whose open hangs (a stalled share, here a pipe nobody writes to)
// leaves the windows running; the newest sound plays meanwhile, and the
// stalled one is dropped when it comes back.
TEST_F(SoundTest, StalledFileKeepsTheWindowsRunning) {
  const std::string fifo = tmp / "stalled.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ui::PlaySoundFile(fifo);
  Linger();
  EXPECT_TRUE(played.empty());

  ui::PlaySoundFile(tmp / "ok.wav");
  WaitFor(1);
  EXPECT_EQ(played, std::vector<std::string>{tmp / "ok.wav"});

  const int writer = ::open(fifo.c_str(), O_WRONLY);  // lets the stalled open return
  ASSERT_GE(writer, 0);
  ::close(writer);
  Linger();
  EXPECT_EQ(played.size(), 1u);

  // Alone, the same pipe gives the beep once it answers: it is no file.
  ui::PlaySoundFile(fifo);
  Linger();
  const int again = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(again, 0);
  ::close(again);
  WaitFor(2);
  EXPECT_EQ(played.back(), kBeep);
}

// The program finds its playback module beside it in the build tree.
TEST(SoundModuleTest, BuiltBesideTheProgramWithItsEntryPoints) {
  QLibrary module(QFileInfo(YORIAI_PROGRAM_PATH).absolutePath() + "/" YORIAI_SOUND_MODULE_NAME);
  ASSERT_TRUE(module.load()) << module.errorString().toStdString();
  EXPECT_TRUE(module.resolve(ui::kPlayWaveSymbol));
  EXPECT_TRUE(module.resolve(ui::kStopWaveSymbol));
}

}  // namespace
