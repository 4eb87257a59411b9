// phone send, phone list.
#include <iostream>

#include "cli/Commands.h"
#include "cli/MailArgs.h"
#include "phone/PhoneMemo.h"
#include "phone/PhoneMemoList.h"
#include "store/ListFile.h"
#include "users/UserRegistry.h"

namespace yoriai::cli {

int PhoneSendCommand(Session& session, const Args& args) {
  auto to = args.Value("--to");
  auto caller = args.Value("--caller");
  if (!to || !caller) return Fail(kExitUsage, "usage: yoriai-cli phone send --to N[,N...] --caller NAME ...");
  // A missing --choice counts as 0. A value ParseNumber does not accept between kCallBackNone and
  // kCallBackMessage ends as a usage error before a recipient is looked up.
  auto choice = ParseNumber(args.Value("--choice").value_or("0"), kCallBackNone, kCallBackMessage);
  if (!choice) return Fail(kExitUsage, "--choice は 0 から 3 です");
  std::vector<RecipientEntry> recipients;
  const Status named = Recipients(session, *to, recipients);
  auto sjisCaller = OneLineArg(*caller);
  auto number = OneLineArg(args.Value("--number").value_or(""));
  // The caller and the number are both converted before either is tested, so one run can report
  // both. OneLineArg has printed its own error line by then, so nothing is added here.
  if (!named || !sjisCaller || !number) return kExitRefused;
  OutgoingPhoneMemo memo{recipients, *sjisCaller, *choice, *number, ""};
  // The message may have several lines, so it comes through ReadTextFile with CR LF line ends.
  // Without the option it stays empty.
  if (auto file = args.Value("--message-file")) {
    auto message = ReadTextFile(*file);
    if (!message) return kExitRefused;
    memo.message = *message;
  }
  const MailSender me{session.userNumber(), FindUserByNumber(session.dir(), session.userNumber())};
  // The call is noted as the command starts, as the dialog notes it on opening.
  const DateTime callTime = LocalDateTime(session.dir().env().Now());
  DeliveryResult result = DeliverPhoneMemo(session.dir(), me, memo, callTime);
  return result.complete() ? kExitOk : kExitRefused;
}

int PhoneListCommand(Session& session, const Args& args) {
  auto of = ParseNumber(args.Value("--of").value_or(""), 1, kMaxUserNumber);
  if (!of) return Fail(kExitUsage, "usage: yoriai-cli phone list --of N");
  std::vector<ListLine> lines;
  // The list is that of the user given by --of, who need not be the acting user. The number
  // argument is 0 here, where schedule list passes the acting user's number.
  if (!LoadListBox(session.dir(), UserNumberText(*of), kPhoneMemos, 0, lines)) return kExitRefused;
  for (const ListLine& l : lines) std::cout << Out(l.text, kLine) << '\n';
  return kExitOk;
}

}  // namespace yoriai::cli
