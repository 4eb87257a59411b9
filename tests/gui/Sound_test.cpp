#include "ui/Sound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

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

  // Runs the event loop until `count` sounds came out.
  void WaitFor(size_t count) {
    ASSERT_TRUE(test::WaitUntil([&] { return played.size() >= count; }));
  }
  // Runs the event loop until every file asked for was looked at and what
  // the looks came to came out.
  static void Settle() {
    ASSERT_TRUE(test::WaitUntil([] { return ui::SoundFilesBeingLookedAt() == 0; }));
    QCoreApplication::processEvents();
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
    Settle();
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
  QCoreApplication::processEvents();
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(ui::SoundFilesBeingLookedAt(), 1);

  ui::PlaySoundFile(tmp / "ok.wav");
  WaitFor(1);
  EXPECT_EQ(played, std::vector<std::string>{tmp / "ok.wav"});

  // Opened once the stalled look has the pipe open, and lets that open return.
  const int writer = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ::close(writer);
  Settle();
  EXPECT_EQ(played.size(), 1u);

  // Alone, the same pipe gives the beep once it answers: it is no file.
  ui::PlaySoundFile(fifo);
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
