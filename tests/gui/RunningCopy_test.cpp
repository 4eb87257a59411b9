// A second start that may not run beside the first brings the running copy
// to the front over the session bus: a private bus daemon, this test as the
// running copy, the program as the second start.
#include "app/ui/RunningCopy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QEventLoop>
#include <QObject>
#include <QProcess>
#include <QTimer>
#include <cstdlib>

#include "TempDir.h"
#include "app/SingleCopy.h"

namespace yoriai::test {
namespace {

class RunningCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    if (!bus.waitForStarted() || !bus.waitForReadyRead(60000)) GTEST_SKIP() << "no dbus-daemon";
    // Read by the first use of the session bus in this process, and by the
    // program started from here.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed().constData(), 1);
    MakeDirs(tmp / "config/yoriai");
    MakeDirs(tmp / "runtime");
    ::chmod((tmp / "runtime").c_str(), 0700);
    WriteFileText(tmp / "config/yoriai/yra.ini", "[Environment]\r\nVersion=0.28\r\nExecCheck=1\r\n");
  }
  void TearDown() override {
    bus.kill();
    bus.waitForFinished();
  }

  // Starts the program as a second copy and waits for its end, answering
  // the bus meanwhile; its exit code, or -1.
  int SecondStart() {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(tmp / "config"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(tmp / "runtime"));
    program.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    program.start(YORIAI_PROGRAM_PATH, QStringList());
    loop.exec();
    return program.state() == QProcess::NotRunning && program.exitStatus() == QProcess::NormalExit
               ? program.exitCode()
               : -1;
  }

  TempDir tmp;
  QProcess bus;
};

TEST_F(RunningCopyTest, SecondStartBringsTheRunningCopyToTheFront) {
  CopyPresence presence(DefaultEnv());  // runs as a copy does, for yra.ini
  int err = 0;
  ASSERT_EQ(presence.Join(tmp / "runtime/yoriai-yra.ini.lock", err), CopyPresence::Result::kAlone);
  auto copy = std::make_unique<QObject>();
  int raised = 0;
  ASSERT_TRUE(ui::OfferRunningCopy("yra.ini", copy.get(), [&raised] { ++raised; }));

  EXPECT_EQ(SecondStart(), 0);
  EXPECT_EQ(raised, 1);
  // Only the copy of the same settings file is asked.
  EXPECT_FALSE(ui::RaiseRunningCopy("other.ini"));

  // A copy that has ended (or has not yet started far enough to offer
  // itself) is not found; the second start still ends quietly.
  copy.reset();
  EXPECT_FALSE(ui::RaiseRunningCopy("yra.ini"));
  EXPECT_EQ(SecondStart(), 0);
  EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace yoriai::test
