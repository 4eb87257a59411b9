/*
 * Turns the arguments into one CommandLine value that says what to start, or why not. A leading
 * --demo goes to its own strict parser; otherwise options are read from left to right and the
 * remaining words form the settings file's name.
 */
#include "app/CommandLine.h"

#include <charconv>

#include "settings/LocalSettings.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

CommandLine Error(std::string text) {
  CommandLine c;
  c.action = CommandLine::Action::kError;
  c.error = std::move(text);
  return c;
}

CommandLine ParseDemo(const std::vector<std::string>& args) {
  CommandLine c;
  c.action = CommandLine::Action::kDemo;
  if (args.size() == 1) return c;
  if (args.size() != 3 || args[1] != "--as") return Error("--demo に続けられるのは --as N だけです");
  const std::string& n = args[2];
  // The number must fill the whole argument, so "2x" is refused, as are an empty text and a value
  // too large for the type.
  auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), c.demoUser);
  if (ec != std::errc() || end != n.data() + n.size() || c.demoUser < 1 || c.demoUser > kMaxUserNumber) {
    return Error("--as の利用者番号は 1 から " + std::to_string(kMaxUserNumber) + " までです: " + n);
  }
  return c;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  // Recognised only as the first argument; anywhere later it is reported as an unknown option.
  if (!args.empty() && args[0] == "--demo") return ParseDemo(args);
  CommandLine c;
  std::string name;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      c.action = CommandLine::Action::kHelp;
      return c;
    }
    if (arg == "--version") {
      c.action = CommandLine::Action::kVersion;
      return c;
    }
    if (arg == "--setup") {
      c.setup = true;
    } else if (arg.starts_with("-")) {
      return Error("知らないオプションです: " + arg);
    } else {
      // Words are joined with single spaces, so "my" and "office.ini" name the file "my
      // office.ini" without quoting.
      name += (name.empty() ? "" : " ") + arg;
    }
  }
  auto file = SettingsFileNameFromCommandLine(name);
  if (!file) return Error("設定ファイルの名前にはパスを含められません: " + name);
  c.settingsName = *file;
  return c;
}

const char* UsageText() {
  return "使い方:\n"
         "  yoriai [設定ファイル名]      設定ファイルの名前 (既定は yra.ini) で起動します\n"
         "  yoriai --setup [設定ファイル名]\n"
         "                               初期設定 (ネットワークディレクトリと名前の登録) を\n"
         "                               やり直します。ほかの設定はそのまま残ります\n"
         "  yoriai --demo [--as N]       デモ用のオフィスで利用者 N (既定は 1) として起動します\n"
         "  yoriai --help                この説明を表示します\n"
         "  yoriai --version             バージョンを表示します\n";
}

}  // namespace yoriai
