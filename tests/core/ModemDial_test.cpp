// The dialler against a pseudo-terminal playing the modem.
#include "phone/ModemDial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "Bytes.h"
#include "ChildProcess.h"
#include "ProcessState.h"
#include "PtyModem.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "WaitUntil.h"

namespace yoriai::test {
namespace {

// Notes what the modem had received when the user was asked to pick up.
class HandsetWatcher final : public Prompt {
 public:
  // The modem is held by reference, so it has to outlive the watcher. `dial` is the whole command
  // with its CR LF, because it is compared with the raw bytes the modem received.
  HandsetWatcher(PtyModem& modem, std::string dial) : modem_(modem), dial_(std::move(dial)) {}
  void ShowMessage(const std::string& text, MessageIcon) override {
    messages.push_back(text);
    // This reads the modem while the dialler is still inside the prompt call, so the snapshot
    // shows what had been sent before the user confirmed. Reading it after DialNumber returns
    // could not separate the dial from the hang-up.
    if (text == kPickUpHandsetMessage) atConfirmation = modem_.ReceivedThrough(dial_);
  }
  bool AskYesNo(const std::string&) override { return false; }

  std::vector<std::string> messages;
  std::string atConfirmation;

 private:
  PtyModem& modem_;
  std::string dial_;
};

// A port that fails at the step the test names and records what it was told.
class ScriptedPort final : public SerialPort {
 public:
  enum class Fail { kNothing, kOpen, kConfigure, kWrite };
  Fail fail = Fail::kNothing;
  bool open = false;
  std::vector<std::string> writes;

  // The assignment is also the return value, so a scripted open failure leaves `open` false and
  // returns false in one step.
  bool Open(const std::string&) override { return open = fail != Fail::kOpen; }
  bool Configure(const LineSettings&) override { return fail != Fail::kConfigure; }
  bool Write(std::string_view bytes) override {
    // The bytes are recorded before the result is decided, so a write that fails still leaves one
    // entry in `writes`.
    writes.emplace_back(bytes);
    return fail != Fail::kWrite;
  }
  // Only the flag is reset; `writes` stays, so a test can look at it after the dialler has closed
  // the port.
  void Close() override { open = false; }
};

// The section header is added here, so tests pass only keys. An empty argument gives a section
// without keys, which means port 1, 1200 bps and pulse dialling.
DialSettings Settings(const std::string& modemSection) {
  return ReadModemSettings(ProfileText::Parse("[Modem]\r\n" + modemSection));
}

// Bps is a code, not a speed: 5 gives 2400, 7 gives 9600 and 8 gives 19200, while 9 falls back to
// 1200. Ports 0 and 5 fall back to 1. Only Type=1 gives tone. Without a DeviceN key, port N maps
// to /dev/ttyS(N-1), so port 3 is /dev/ttyS2.
TEST(DialSettings, MapsTheStoredValuesToPortSpeedAndDialling) {
  struct Case {
    std::string ini;
    int port, bps;
    bool tone;
    std::string device, portText;
  } cases[] = {
      {"", 1, 1200, false, "/dev/ttyS0", "COM1:1200,n,8,1"},  // no Modem section
      {"[Modem]\r\nPort=3\r\nBps=7\r\nType=1\r\n", 3, 9600, true, "/dev/ttyS2", "COM3:9600,n,8,1"},
      {"[Modem]\r\nPort=5\r\nBps=9\r\nType=2\r\n", 1, 1200, false, "/dev/ttyS0", "COM1:1200,n,8,1"},
      {"[Modem]\r\nPort=0\r\nBps=3\r\nType=0\r\n", 1, 1200, false, "/dev/ttyS0", "COM1:1200,n,8,1"},
      {"[Modem]\r\nPort=2\r\nBps=8\r\nDevice2=/dev/ttyUSB0\r\n", 2, 19200, false, "/dev/ttyUSB0",
       "COM2:19200,n,8,1"},
      {"[Modem]\r\nPort=4\r\nBps=5\r\n", 4, 2400, false, "/dev/ttyS3", "COM4:2400,n,8,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    DialSettings m = ReadModemSettings(ProfileText::Parse(c.ini));
    EXPECT_EQ(m.port, c.port);
    EXPECT_EQ(m.bitsPerSecond, c.bps);
    EXPECT_EQ(m.tone, c.tone);
    EXPECT_EQ(m.device, c.device);
    // The text keeps the COM number even when a DeviceN key names another path: the row with
    // /dev/ttyUSB0 still gives COM2.
    EXPECT_EQ(PortSettingsText(m), c.portText);
  }
}

TEST(ModemDial, DialsToneOrPulseAndHangsUpOnceTheHandsetIsTaken) {
  struct Case {
    const char* type;
    std::string number, dial;
  } cases[] = {
      {"Type=1\r\n", "03-123-456", "ATDT03-123-456\r\n"},
      {"Type=2\r\n", "03-123-456", "ATDP03-123-456\r\n"},
      {"", "03-123-456", "ATDP03-123-456\r\n"},
      {"Type=1\r\n", "0,03-1234-5678", "ATDT0,03-1234-5678\r\n"},  // outside line, pause
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dial);
    PtyModem modem;
    HandsetWatcher prompt(modem, c.dial);
    TermiosPort port;
    // No Port key is given, so port 1 applies and Device1 is the key that leads to the
    // pseudo-terminal.
    EXPECT_EQ(DialNumber(prompt, Settings(std::string(c.type) + "Device1=" + modem.device() + "\r\n"),
                         c.number, port),
              DialResult::kDialled);
    EXPECT_EQ(prompt.messages, std::vector<std::string>{kPickUpHandsetMessage});
    EXPECT_EQ(prompt.atConfirmation, c.dial);  // dialled before, not yet hung up
    // The modem's text counts from its creation, so this equality also shows that nothing was sent
    // before the dial command or between it and the hang-up.
    EXPECT_EQ(modem.ReceivedThrough("ATH\r\n"), c.dial + "ATH\r\n");
  }
}

TEST(ModemDial, SetsTheLineToTheConfiguredSpeedNoParity8Data1Stop) {
  PtyModem modem;
  RecordingPrompt prompt;
  TermiosPort port;
  // The key's number must match Port: with Port=3 it is Device3 that is opened. Bps=7 is the code
  // for the 9600 checked below.
  DialSettings m = Settings("Port=3\r\nBps=7\r\nDevice3=" + modem.device() + "\r\n");
  ASSERT_EQ(DialNumber(prompt, m, "117", port), DialResult::kDialled);
  // The settings text has to survive a round trip: "COM3:9600,n,8,1" parses back into the four
  // values that the port is configured with.
  EXPECT_EQ(ParsePortSettings(PortSettingsText(m)), (LineSettings{9600, 'n', 8, 1}));
  termios t{};
  // Terminal attributes belong to the terminal and not to a descriptor, so the modem's own slave
  // descriptor shows what the port set through its separate one.
  ASSERT_EQ(::tcgetattr(modem.slave(), &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), speed_t(B9600));
  // The character size takes several bits, so it must be masked with CSIZE before comparing;
  // testing the CS8 bits alone would not be an exact match.
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
  // PARENB clear means no parity, and CSTOPB clear means one stop bit.
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);  // CR LF goes out as it is
}

// The number is taken as it stands or refused; nothing is stripped or converted. Spaces,
// parentheses, full-width digits and # are all refused, and so is a trailing CR, which would end
// the modem command early.
TEST(ModemDial, RefusesNumbersItCannotDialWithoutTouchingThePort) {
  const std::string noNumber = "電話番号がありません";
  const std::string badByte = "電話番号として認識できない文字があります";
  struct Case {
    std::string number, message;
  } cases[] = {
      {"", noNumber},
      {"03 123 456", badByte},
      {"(03)123-456", badByte},
      {"03-123-456\r", badByte},
      {Sjis("０３－１２３"), badByte},
      {"#31#", badByte},
      {std::string(122, '1'), "電話番号が長すぎます（121文字まで）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    RecordingPrompt prompt;
    ScriptedPort port;
    EXPECT_EQ(DialNumber(prompt, Settings(""), c.number, port), DialResult::kRefused);
    EXPECT_EQ(prompt.messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(port.writes.empty());
  }
  // The longest number that fits the modem's 128-byte command buffer.
  RecordingPrompt prompt;
  ScriptedPort port;
  // "ATDP", 121 digits and CR LF make 4 + 121 + 2 = 127 bytes, one less than the buffer. The 122
  // digits refused above would have filled all 128.
  EXPECT_EQ(DialNumber(prompt, Settings(""), std::string(121, '9'), port), DialResult::kDialled);
  EXPECT_EQ(port.writes, (std::vector<std::string>{"ATDP" + std::string(121, '9') + "\r\n", "ATH\r\n"}));
}

TEST(ModemDial, AMachineSetToNoModemIsToldWhereToChangeItAndThePortStaysUntouched) {
  RecordingPrompt prompt;
  ScriptedPort port;
  // The number is a valid one, so the refusal can come only from Use=2.
  EXPECT_EQ(DialNumber(prompt, Settings("Use=2\r\n"), "117", port), DialResult::kRefused);
  EXPECT_EQ(prompt.messages, std::vector<std::string>{kNoModemMessage});
  EXPECT_TRUE(port.writes.empty());
  // A number it could never dial is told first; あり and a never-written Use dial.
  RecordingPrompt bad;
  EXPECT_EQ(DialNumber(bad, Settings("Use=2\r\n"), "", port), DialResult::kRefused);
  EXPECT_EQ(bad.messages, std::vector<std::string>{"電話番号がありません"});
  // Each value gets its own prompt and port, so nothing from the refusals above carries over. The
  // value is streamed into the failure text because there is no trace scope here.
  for (const char* use : {"Use=1\r\n", "Use=0\r\n"}) {
    RecordingPrompt fine;
    ScriptedPort open;
    EXPECT_EQ(DialNumber(fine, Settings(use), "117", open), DialResult::kDialled) << use;
  }
}

TEST(ModemDial, ReportsTheFailingStepClosesThePortAndOpensItAgainNextTime) {
  struct Case {
    ScriptedPort::Fail fail;
    std::string message;
  } cases[] = {
      {ScriptedPort::Fail::kOpen, "OpenComm Error"},
      {ScriptedPort::Fail::kConfigure, "SetCommState Error"},
      {ScriptedPort::Fail::kWrite, "WriteComm Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    RecordingPrompt prompt;
    ScriptedPort port;
    port.fail = c.fail;
    EXPECT_EQ(DialNumber(prompt, Settings(""), "110", port), DialResult::kPortError);
    EXPECT_EQ(prompt.messages, std::vector<std::string>{c.message});
    // The port must be closed whichever step failed. After a configure or write failure it had
    // been opened, so the dialler itself has to close it.
    EXPECT_FALSE(port.open);
    // A failed open or configure leaves no write, and a failed dial leaves one, since ScriptedPort
    // records the attempt before failing. A second entry would be a hang-up sent after a dial that
    // never went out.
    EXPECT_LE(port.writes.size(), 1u);  // never a hang-up without a dial

    // The same port object is used again, to show that a failure leaves no state that blocks the
    // next call. The prompt is kept too, so its list still holds the error and only the last
    // message is checked.
    port.fail = ScriptedPort::Fail::kNothing;
    port.writes.clear();
    EXPECT_EQ(DialNumber(prompt, Settings(""), "110", port), DialResult::kDialled);
    EXPECT_EQ(prompt.messages.back(), kPickUpHandsetMessage);
    EXPECT_EQ(port.writes, (std::vector<std::string>{"ATDP110\r\n", "ATH\r\n"}));
  }
}

TEST(ModemDial, ALineInUseMissingOrNotATerminalCannotBeOpened) {
  TempDir tmp;
  WriteFileText(tmp / "plain", "");
  // A missing path cannot be opened at all, while the plain file exists but is not a terminal.
  // Both must end in the same open error, before any speed is set.
  for (const std::string& device : {tmp / "missing", tmp / "plain"}) {
    RecordingPrompt prompt;
    TermiosPort port;
    EXPECT_EQ(DialNumber(prompt, Settings("Device1=" + device + "\r\n"), "110", port),
              DialResult::kPortError);
    EXPECT_EQ(prompt.messages, std::vector<std::string>{"OpenComm Error"});
  }

  PtyModem modem;
  DialSettings m = Settings("Type=1\r\nDevice1=" + modem.device() + "\r\n");
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process.
  int holder = ::open(modem.device().c_str(), O_RDWR | O_NOCTTY);
  // A flock lock belongs to the open file description, so it conflicts with the port's own open
  // even though both happen in one process.
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  RecordingPrompt prompt;
  TermiosPort port;
  EXPECT_EQ(DialNumber(prompt, m, "110", port), DialResult::kPortError);
  EXPECT_EQ(prompt.messages, std::vector<std::string>{"OpenComm Error"});
  ::close(holder);  // the other program lets go of the line
  // Closing the holder's descriptor released its lock, so the same port object that was refused
  // now gets the line.
  EXPECT_EQ(DialNumber(prompt, m, "110", port), DialResult::kDialled);
  // The transcript starts with the successful dial, so the refused attempt sent the modem nothing.
  EXPECT_EQ(modem.ReceivedThrough("ATH\r\n"), "ATDT110\r\nATH\r\n");
}

TEST(TermiosPort, RefusesALineFormatItCannotSetAndCanBeOpenedAgainAfterClose) {
  PtyModem modem;
  TermiosPort port, other;
  ASSERT_TRUE(port.Open(modem.device()));
  EXPECT_FALSE(other.Open(modem.device()));  // held by the first
  // Each entry is wrong in a single field: the speed 1234, the parity 'm', 9 data bits, then 3
  // stop bits. One rejected field is therefore enough to refuse the whole format.
  for (const LineSettings& bad : {LineSettings{1234, 'n', 8, 1}, LineSettings{9600, 'm', 8, 1},
                                  LineSettings{9600, 'n', 9, 1}, LineSettings{9600, 'n', 8, 3}}) {
    EXPECT_FALSE(port.Configure(bad));
  }
  // The refusals must leave the port open and usable, so a good format is still accepted
  // afterwards.
  EXPECT_TRUE(port.Configure({19200, 'n', 8, 1}));
  port.Close();
  // A closed port reports failure instead of writing to a descriptor it no longer owns.
  EXPECT_FALSE(port.Write("ATH\r\n"));
  // This open failed while the first port held the line; it succeeds now only because Close gave
  // up that hold.
  EXPECT_TRUE(other.Open(modem.device()));
}

// yoriai-cli phone dial, with its own configuration directory.
class PhoneDialCli : public ::testing::Test {
 protected:
  TempDir tmp;
  PtyModem modem;

  // The configuration directory lies in the temporary directory, so settings of the user running
  // the tests cannot change the result. `/` binds tighter than `+`, so each path is joined before
  // the quotes are put round it.
  std::string Command(const std::string& args) {
    return "env XDG_CONFIG_HOME='" + tmp / "config" + "' '" + YORIAI_CLI_PATH + "' phone dial " + args +
           " 2>'" + tmp / "stderr" + "'";
  }
  int Run(const std::string& args) {
    // Input from /dev/null is at its end from the start, so the command does not wait for a person
    // before hanging up.
    int status = std::system((Command(args) + " </dev/null >'" + tmp / "stdout" + "'").c_str());
    // A run ended by a signal gives -1, which matches none of the exit codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Read(const std::string& name) { return ReadText(tmp / name); }
};

TEST_F(PhoneDialCli, DialsTheGivenDeviceWithTheLocalSettings) {
  ASSERT_EQ(Run("03-123-456 --device '" + modem.device() + "'"), 0);  // no settings file: pulse
  EXPECT_EQ(Read("stdout"), "");
  EXPECT_EQ(Read("stderr"), std::string(kPickUpHandsetMessage) + "\n");

  MakeDirs(tmp / "config/yoriai");
  WriteFileText(tmp / "config/yoriai/yra.ini",
                "[Modem]\r\nPort=2\r\nType=1\r\nDevice2=" + modem.device() + "\r\n");
  ASSERT_EQ(Run("0,117"), 0);
  // One modem serves both runs, so its text holds the first run's pulse dial and then the tone
  // dial that the settings file asks for.
  EXPECT_EQ(modem.ReceivedThrough("ATDT0,117\r\nATH\r\n"), "ATDP03-123-456\r\nATH\r\nATDT0,117\r\nATH\r\n");

  // The inner quotes make the shell pass the number with its space as one argument. A refused
  // number and a port error exit with 1, a missing argument with 2.
  EXPECT_EQ(Run("'03 123'"), 1);
  EXPECT_EQ(Read("stderr"), "電話番号として認識できない文字があります\n");
  EXPECT_EQ(Run("117 --device '" + tmp / "missing" + "'"), 1);
  EXPECT_EQ(Read("stderr"), "OpenComm Error\n");
  EXPECT_EQ(Run(""), 2);  // no number: a usage line
}

// The confirmation comes through a pipe that the test controls, so the moment before it can be
// observed. Run cannot do this, because its input is already at its end.
TEST_F(PhoneDialCli, HangsUpWhenALineComesOnStandardInput) {
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  const int quiet = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(quiet, 0);
  // Made before fork: the modem's thread runs, so the child only calls
  // what is safe after a fork.
  std::string config = "XDG_CONFIG_HOME=" + tmp / "config";
  // argv needs a writable char pointer that stays valid until the exec, so the path is kept in a
  // named string.
  std::string device = modem.device();
  char* argv[] = {const_cast<char*>(YORIAI_CLI_PATH),
                  const_cast<char*>("phone"),
                  const_cast<char*>("dial"),
                  const_cast<char*>("110"),
                  const_cast<char*>("--device"),
                  device.data(),
                  nullptr};
  // This is the child's whole environment; nothing is inherited from the test process.
  char* envp[] = {config.data(), nullptr};
  const pid_t cli = ::fork();
  if (cli == 0) {
    ::dup2(input[0], STDIN_FILENO);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    ::close(input[1]);
    ::execve(YORIAI_CLI_PATH, argv, envp);
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(quiet);
  EXPECT_EQ(modem.ReceivedThrough("ATDP110\r\n"), "ATDP110\r\n");
  // Seeing the dial command does not prove that the program has reached its wait. Checking the
  // process itself avoids a fixed sleep and makes the next check meaningful.
  ASSERT_TRUE(WaitUntil([&] { return WaitsOnStandardInput(cli); }));
  EXPECT_EQ(modem.ReceivedThrough("ATDP110\r\n"), "ATDP110\r\n");  // still off-hook, waiting
  // One newline stands for the user's confirmation; only after it may ATH follow.
  EXPECT_EQ(::write(input[1], "\n", 1), 1);
  ::close(input[1]);
  EXPECT_EQ(Wait(cli), 0);
  EXPECT_EQ(modem.ReceivedThrough("ATH\r\n"), "ATDP110\r\nATH\r\n");
}

}  // namespace
}  // namespace yoriai::test
