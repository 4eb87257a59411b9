// phone dial.
#include <iostream>

#include "cli/Commands.h"
#include "phone/ModemDial.h"
#include "settings/LocalSettings.h"

namespace yoriai::cli {
namespace {

// Messages go to standard error. The request to pick up the handset waits
// for a line on standard input (Enter at a terminal); at the end of the
// input, as for a script run with nothing to say, it goes on at once.
class HandsetPrompt final : public Prompt {
 public:
  void ShowMessage(const std::string& text, MessageIcon) override {
    std::cerr << text << '\n';
    if (text != kPickUpHandsetMessage) return;
    std::string line;
    std::getline(std::cin, line);
  }
  bool AskYesNo(const std::string&) override { return false; }
};

}  // namespace

int PhoneDialCommand(Session& session, const Args& args) {
  const std::string& ini = session.options().iniName;
  if (!IsBareFileName(ini)) return Fail(kExitUsage, "設定ファイル名にはパスを含められません: " + ini);
  auto number = ArgToSjis(args.positional[0]);
  if (!number) return kExitRefused;
  Profile local(session.dir(), LocalSettingsPath(ini));
  DialSettings modem = ReadModemSettings(local.Read());
  if (auto device = args.Value("--device")) {
    modem.device = *device;
    modem.present = true;  // a device named on the command line is there
  }
  HandsetPrompt prompt;
  TermiosPort port;
  return DialNumber(prompt, modem, *number, port) == DialResult::kDialled ? kExitOk : kExitRefused;
}

}  // namespace yoriai::cli
