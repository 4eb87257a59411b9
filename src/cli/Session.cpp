/*
 * Sets up what a command runs on and carries text between the UTF-8 command line and the Shift-JIS
 * store. Open must succeed before a command uses the session: it finds the network directory from
 * the options or the local settings, gives it to the shared directory object, and for commands
 * that act as a user goes on to OpenUser, which needs that directory to read the registry and
 * password. Typed text enters through ArgToSjis, OneLineArg or ReadTextFile, which print their own
 * error and return nullopt, and stored text leaves through Out.
 */
#include "cli/Session.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/CliArgs.h"
#include "platform/Cp932.h"
#include "platform/OneLineText.h"
#include "settings/LocalSettings.h"
#include "settings/NetworkDrive.h"
#include "settings/SettingsKeys.h"
#include "store/Profile.h"
#include "users/UserRegistry.h"

namespace yoriai::cli {

int Fail(int code, const std::string& utf8) {
  std::cerr << utf8 << '\n';
  return code;
}

std::optional<std::string> ArgToSjis(const std::string& utf8) {
  auto sjis = Utf8ToSjis(utf8);
  if (!sjis) std::cerr << "Shift-JIS で表せない文字が含まれています: " << utf8 << '\n';
  return sjis;
}

std::optional<std::string> OneLineArg(const std::string& utf8) {
  if (HasControlCharacterUtf8(utf8)) {
    std::cerr << kControlCharacterRefused << '\n';
    return std::nullopt;
  }
  return ArgToSjis(utf8);
}

std::string Out(const std::string& sjis, OutShape shape) {
  if (shape == kLocal) return MarkControlCharactersUtf8(sjis);
  if (shape == kField) return SjisToUtf8Lossy(MarkControlCharacters(sjis));
  if (shape == kLine) return SjisToUtf8Lossy(MarkControlCharacters(sjis, "\t"));
  std::string lf;
  for (size_t i = 0; i < sjis.size(); ++i) {
    // CR LF pairs are reduced before marking, or the CR of each pair would be marked too.
    // Comparing single bytes works because the second byte of a Shift-JIS character is 0x40 or
    // higher, so it cannot look like CR or LF.
    if (!(sjis[i] == '\r' && i + 1 < sjis.size() && sjis[i + 1] == '\n')) lf += sjis[i];
  }
  return SjisToUtf8Lossy(MarkControlCharacters(lf, "\t\n"));
}

namespace {

// Text typed or read on the command line (UTF-8, LF) as an editor holds it.
std::optional<std::string> EditorText(const std::string& utf8) {
  std::string crlf;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // A CR is added only where the LF lacks one, so "a\nb\r\n" becomes "a\r\nb\r\n" and existing
    // pairs are not doubled.
    if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) crlf += '\r';
    crlf += utf8[i];
  }
  return ArgToSjis(crlf);
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& name) {
  std::ostringstream text;
  if (name == "-") {
    text << std::cin.rdbuf();
  } else {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
      std::cerr << "ファイルを読み込めません: " << name << '\n';
      return std::nullopt;
    }
    // An empty file sets the fail bit on `text`, but that is not tested, so it yields an empty
    // text rather than an error.
    text << in.rdbuf();
  }
  return EditorText(text.str());
}

Session::Session(GlobalOptions options)
    : options_(std::move(options)), dir_(DefaultEnv(), prompt_, std::string{}) {}

int Session::Open(bool asUser) {
  if (!IsBareFileName(options_.iniName)) {
    return Fail(kExitUsage, "設定ファイル名にはパスを含められません: " + options_.iniName);
  }
  localPath_ = LocalSettingsPath(options_.iniName);
  Profile local(dir_, localPath_);
  // A --netdir value wins over the setting even when it is empty, and is then refused below.
  std::string netdir = options_.netdir.value_or(ReadSetting(local, setting::kNetDir));
  if (netdir.empty()) {
    return Fail(kExitRefused, "ネットワークディレクトリが設定されていません（--netdir で指定してください）");
  }
  dir_.SetRoot(netdir);
  dir_.SetOptions(SharedOptions{ReadLockWaitMs(local)});
  if (CheckNetworkDrive(dir_.env(), netdir) == kDriveNone) {
    return Fail(kExitRefused, "ネットワークディレクトリがありません: " + netdir);
  }
  return asUser ? OpenUser() : kExitOk;
}

int Session::OpenUser() {
  Profile local(dir_, localPath_);
  const int defaultUser = ReadSetting(local, setting::kNameNumber);
  // --user replaces the local default. The setting has not passed ParseNumber, so the range test
  // below covers it too.
  int number = defaultUser;
  if (options_.user) {
    auto n = ParseNumber(*options_.user, 1, kMaxUserNumber);
    if (!n) return Fail(kExitUsage, "利用者番号が正しくありません: " + *options_.user);
    number = *n;
  }
  if (number <= 0 || number > kMaxUserNumber) {
    return Fail(kExitRefused, "利用者が指定されていません（--user で指定してください）");
  }
  std::vector<UserRecord> users;
  if (!ReadUserRegistry(dir_, users).ok()) {
    return Fail(kExitRefused, dir_.MakeNetPath("regist.yra"));
  }
  bool known = false;
  for (const auto& u : users) known = known || u.number == number;
  if (!known) return Fail(kExitRefused, "ＬＯＧＩＮ名が違います");

  // These are set before the password is checked, so callers must go by the return code and not by
  // a filled-in user number.
  userNumber_ = number;
  userText_ = UserNumberText(number);
  password_ = LoadPassword(dir_, userText_);
  Profile perUser(dir_, dir_.MakeUserPath(userText_, options_.iniName));
  // The machine's own user starts without a password, as the program does
  // with automatic login, unless that user asks for it at every start.
  const bool machineUser = number == defaultUser && ReadSetting(local, setting::kAutoLogin) != 0;
  const bool asked = !machineUser || ReadSetting(perUser, setting::kLoginCheck) == 1;
  if (!asked) return kExitOk;
  if (password_.kind == PasswordCheck::Kind::kUnreadable) {
    return Fail(kExitRefused, PasswordUnreadableMessage(password_));
  }
  // Tried before ReadPassword, so that when it succeeds neither the environment nor standard input
  // is read.
  if (CheckPassword(password_, "")) return kExitOk;
  auto typed = ReadPassword();
  if (!typed || !CheckPassword(password_, *typed)) return Fail(kExitRefused, "パスワードが違います");
  return kExitOk;
}

std::optional<std::string> Session::ReadPassword() const {
  std::string utf8;
  if (const char* env = std::getenv("YORIAI_PASSWORD")) {
    utf8 = env;
  } else if (!std::getline(std::cin, utf8)) {
    return std::nullopt;
  }
  if (!utf8.empty() && utf8.back() == '\r') utf8.pop_back();
  // Utf8ToSjis is called directly because ArgToSjis would print the typed password in its error
  // line.
  return Utf8ToSjis(utf8);
}

}  // namespace yoriai::cli
