// mail send, list, show, delete, export.
#include <filesystem>
#include <iostream>

#include "cli/Commands.h"
#include "cli/MailArgs.h"
#include "cli/SearchOutput.h"
#include "mail/Delivery.h"
#include "mail/MailLists.h"
#include "mail/MailLog.h"
#include "mail/MailMbox.h"
#include "mail/MailSearch.h"
#include "mail/Reading.h"
#include "platform/Cp932.h"
#include "store/ListDelete.h"
#include "store/ListFile.h"
#include "store/OfficeIdentity.h"
#include "users/UserRegistry.h"

namespace yoriai::cli {

// Works in three steps: split off the title, make sure that the file is there, then convert both
// texts. `attachment` is assigned only at the end, so a failure leaves it unchanged.
Status ParseAttachment(const std::string& arg, OutgoingAttachment& attachment) {
  std::string path = arg, title;
  const size_t eq = arg.find('=');
  // An existing file named "a=b.txt" is taken whole. If no such file exists, "report.pdf=Q1"
  // splits at the first '=' into the path and the title "Q1".
  if (!std::filesystem::exists(arg) && eq != std::string::npos) {
    path = arg.substr(0, eq);
    title = arg.substr(eq + 1);
  }
  // Asks for a regular file, so a directory is refused here although the existence test above
  // accepts it.
  if (!std::filesystem::is_regular_file(path)) {
    std::cerr << "添付ファイルがありません: " << path << '\n';
    return Status::Fail(kDosFileNotFound, path);
  }
  // The path is made absolute so that it no longer depends on the current directory; it is kept
  // both in this form and in Shift-JIS.
  const std::string full = std::filesystem::absolute(path).string();
  auto source = ArgToSjis(full);
  auto sjisTitle = OneLineArg(title);
  if (!source || !sjisTitle) return Status::Fail(kDosGeneralFailure, path);
  attachment = OutgoingAttachment{full, *source, *sjisTitle};
  return Status::Ok();
}

// Stops at the first attachment that fails. Earlier ones stay in `attachments` and the body may
// already be replaced, so a caller has to drop both on failure, as the send and post commands do
// by returning.
Status ReadBodyAndAttachments(const Args& args, std::string& body,
                              std::vector<OutgoingAttachment>& attachments) {
  if (auto file = args.Value("--body-file")) {
    auto text = ReadTextFile(*file);
    if (!text) return Status::Fail(kDosGeneralFailure, *file);
    body = *text;
  }
  for (const std::string& a : args.All("--attach")) {
    OutgoingAttachment attachment;
    if (Status s = ParseAttachment(a, attachment); !s) return s;
    attachments.push_back(std::move(attachment));
  }
  return Status::Ok();
}

// Marks entries in the full recipient list and drops the unmarked ones at the end. After a failure
// `recipients` still holds the whole list, so it must not be used then.
Status Recipients(Session& session, const std::string& to, std::vector<RecipientEntry>& recipients) {
  recipients = LoadRecipientList(session.dir(), "");
  std::stringstream numbers(to);
  for (std::string n; std::getline(numbers, n, ',');) {
    auto number = ParseNumber(n, 1, kMaxUserNumber);
    if (!number) {
      std::cerr << "利用者番号が正しくありません: " << n << '\n';
      return Status::Fail(kDosGeneralFailure, n);
    }
    bool found = false;
    for (RecipientEntry& e : recipients) {
      // Only the first entry with the number is marked. A number given twice finds the same entry
      // again, so "5,5" leaves one recipient.
      if (e.numberText == UserNumberText(*number) && !found) e.selected = found = true;
    }
    if (!found) {
      std::cerr << "利用者が登録されていません: " << n << '\n';
      return Status::Fail(kDosGeneralFailure, n);
    }
  }
  std::erase_if(recipients, [](const RecipientEntry& e) { return !e.selected; });
  return Status::Ok();
}

namespace {

// The type chosen here selects the list to load and is also handed to the export and search calls,
// so both sides have to use the same value.
int ListType(const Args& args) { return args.Has("--sent") ? kListSent : kListReceived; }

// The list as the window shows it; nullopt after the list's error.
std::optional<std::vector<ListLine>> Lines(Session& session, int type) {
  std::vector<ListLine> lines;
  if (!LoadListBox(session.dir(), session.userText(), MailList(type), session.userNumber(), lines))
    return std::nullopt;
  return lines;
}

std::optional<int> LineArg(const std::string& arg, const std::vector<ListLine>& lines) {
  // An empty list gives the range 0 to -1, which refuses every number.
  auto line = ParseNumber(arg, 0, int(lines.size()) - 1);
  if (!line) std::cerr << "その行はありません: " << arg << '\n';
  return line;
}

// One bad line discards the whole selection, so no caller acts on part of it. The order typed is
// kept, and so are duplicates: "2 0 2" gives 2, 0, 2.
std::optional<std::vector<int>> LineArgs(const std::vector<std::string>& args,
                                         const std::vector<ListLine>& lines) {
  std::vector<int> selected;
  for (const std::string& a : args) {
    auto line = LineArg(a, lines);
    if (!line) return std::nullopt;
    selected.push_back(*line);
  }
  return selected;
}

// An unknown name gives nullopt without a message; the caller answers with its usage line.
std::optional<LogEncoding> LogEncodingArg(const Args& args) {
  const std::string name = args.Value("--encoding").value_or("shift_jis");
  if (name == "shift_jis") return LogEncoding::kShiftJis;
  if (name == "utf-8") return LogEncoding::kUtf8;
  return std::nullopt;
}

// The password check of an open (and of an export with confidential items).
// As the password dialog takes an empty entry, an empty password needs no line.
PasswordAsk AskPassword(Session& session) {
  // The password is read only when the returned function is called, so an open that never asks
  // does not wait for input. It holds `session` by reference and must not outlive it.
  return [&session] {
    if (CheckPassword(session.password(), "")) return true;
    auto typed = session.ReadPassword();
    return typed && CheckPassword(session.password(), *typed);
  };
}

int MailMboxExport(Session& session, const Args& args) {
  const bool all = args.Has("--all");
  // Exactly one of --all and a LINE has to be given. With --all and no line the comparison is true
  // == false and passes; with both it is true == true, and with neither false == false, so both of
  // these end in the usage line. --encoding belongs to the other form only.
  if (args.Has("--encoding") || all == !args.positional.empty()) {
    return Fail(kExitUsage, "usage: yoriai-cli mail export --mbox FILE (LINE... | --all) [--sent]");
  }
  const int type = ListType(args);
  auto lines = Lines(session, type);
  if (!lines) return kExitRefused;
  std::vector<int> selected;
  if (all) {
    for (int i = 0; i < int(lines->size()); ++i) selected.push_back(i);
  } else if (auto chosen = LineArgs(args.positional, *lines)) {
    selected = *chosen;
  } else {
    // LineArgs has already named the bad line, so nothing more is printed.
    return kExitRefused;
  }
  // Fetched only after the lines are known to be good, so a mistyped LINE ends the command before
  // the identity is read or written.
  auto office = OfficeIdentity(session.dir());
  if (!office)
    return Fail(kExitRefused, "事務所の識別名を読み書きできません: " + std::string(kOfficeIdentityName));
  // The dereference relies on MailExportCommand, which comes here only when --mbox was given.
  const std::string path = std::filesystem::absolute(*args.Value("--mbox")).string();
  const MboxExport done =
      ExportMbox(session.dir(), session.userNumber(), FindUserByNumber(session.dir(), session.userNumber()),
                 *office, type, *lines, selected, path, AskPassword(session));
  // The problems are printed before the write status is checked, so they are not lost when the
  // file could not be written. A single problem is enough to make the exit refused.
  for (const auto& [line, why] : done.problems) std::cerr << Out(line, kLine) << '\t' << why << '\n';
  if (!done.status.ok()) return Fail(kExitRefused, "ファイルに書き込めませんでした: " + path);
  return done.problems.empty() ? kExitOk : kExitRefused;
}

void PrintView(const MailView& view) {
  std::cout << Out(view.timeLine) << '\n' << Out(view.partnerLine) << '\n' << Out(view.title) << '\n';
  for (const ListedAttachment& a : view.attachments.value_or(std::vector<ListedAttachment>{})) {
    std::cout << "添付\t" << Out(a.shownTitle) << '\t' << Out(a.entry.storedPath) << '\n';
  }
  // The empty line separates the header and attachments from the body.
  std::cout << '\n';
  if (view.body.change == BodyView::Change::kSet) std::cout << Out(view.body.text, kText);
  if (!view.body.text.empty() && view.body.text.back() != '\n') std::cout << '\n';
}

}  // namespace

// Checks the two required options itself, since ParseArgs reports unknown options but not absent
// ones. Everything that can fail in the arguments or files is read before DeliverMail, so such a
// failure sends nothing.
int MailSendCommand(Session& session, const Args& args) {
  auto to = args.Value("--to");
  auto title = args.Value("--title");
  if (!to || !title) return Fail(kExitUsage, "usage: yoriai-cli mail send --to N[,N...] --title T ...");
  std::vector<RecipientEntry> recipients;
  const Status named = Recipients(session, *to, recipients);
  // Converted before either result is tested, so the recipients and the title are both processed
  // in one run.
  auto sjisTitle = OneLineArg(*title);
  if (!named || !sjisTitle) return kExitRefused;
  OutgoingMail mail{recipients, *sjisTitle, "", {}, args.Has("--confidential") ? 3 : 2};
  if (!ReadBodyAndAttachments(args, mail.body, mail.attachments)) return kExitRefused;
  const MailSender me{session.userNumber(), FindUserByNumber(session.dir(), session.userNumber())};
  DeliveryResult result = DeliverMail(session.dir(), me, mail);
  // Only a delivery that reports itself complete counts as success.
  return result.complete() ? kExitOk : kExitRefused;
}

// The position of a printed line, counted from 0, is the LINE for show, delete and export. It has
// to be used with the same --sent choice, since that selects a different list.
int MailListCommand(Session& session, const Args& args) {
  auto lines = Lines(session, ListType(args));
  if (!lines) return kExitRefused;
  for (const ListLine& l : *lines) std::cout << Out(l.text, kLine) << '\n';
  return kExitOk;
}

// Finds the line, opens the item with a password check if needed, and only then loads and prints
// the view. The view is printed before its statuses are tested, so a missing body still leaves the
// header on standard output.
int MailShowCommand(Session& session, const Args& args) {
  const bool sent = args.Has("--sent");
  auto lines = Lines(session, ListType(args));
  if (!lines) return kExitRefused;
  auto line = LineArg(args.positional[0], *lines);
  if (!line) return kExitRefused;
  const PasswordAsk ask = AskPassword(session);
  ListRecord record;
  const int count = int(lines->size());
  // The count and the identity come from the same load as the line, so the open call gets a
  // consistent picture of the list that the LINE was checked against.
  const EntryIdentity shown = (*lines)[size_t(*line)].identity;
  // Starts as true because only OpenReceivedItem reports on the mark; for a sent item it stays
  // true and does not affect the exit code.
  bool markWritten = true;
  const OpenedItem opened =
      sent ? OpenSentItem(session.dir(), session.userNumber(), count, *line, shown, ask, record)
           : OpenReceivedItem(session.dir(), session.userNumber(), count, *line, shown, ask, record,
                              &markWritten);
  // `record` is used only after this switch, once a mail or a phone memo was really opened.
  switch (opened) {
    case OpenedItem::kListUnavailable:
      return Fail(kExitRefused, "一覧を開けません");
    case OpenedItem::kNothing:
      return Fail(kExitRefused, "この項目は開けません");
    case OpenedItem::kRefused:
      return Fail(kExitRefused, "パスワードが違います");
    case OpenedItem::kMail:
    case OpenedItem::kPhoneMemo:
      break;
  }
  MailView view = LoadMailView(session.dir(), session.userNumber(), record, sent);
  PrintView(view);
  if (!view.bodyStatus.ok()) return Fail(kExitRefused, "本文を読み込めません: " + view.bodyStatus.path);
  if (!view.attachmentStatus.ok()) {
    return Fail(kExitRefused, "添付ファイルの一覧を読み込めません: " + view.attachmentStatus.path);
  }
  return markWritten ? kExitOk : kExitRefused;  // the missing mark was said
}

int MailDeleteCommand(Session& session, const Args& args) {
  const int type = ListType(args);
  auto lines = Lines(session, type);
  if (!lines) return kExitRefused;
  // All lines are checked before anything is deleted, so a bad LINE among good ones deletes
  // nothing.
  auto selected = LineArgs(args.positional, *lines);
  if (!selected) return kExitRefused;
  // Has to be set before the deletion, because the prompt answers questions at once from this
  // value. Without --recipient-too the answer is No.
  session.prompt().AnswerYes(args.Has("--recipient-too"));
  // A list that could not be written was said through the prompt.
  return DeleteMarkedEntries(session.dir(), session.userText(), MailList(type), *lines, *selected)
             ? kExitOk
             : kExitRefused;
}

// Splits into two forms: --mbox goes to MailMboxExport, and the rest of this method appends to a
// text log.
int MailExportCommand(Session& session, const Args& args) {
  if (args.Has("--mbox")) return MailMboxExport(session, args);
  auto encoding = LogEncodingArg(args);
  // Two words are the minimum, FILE and one LINE; this also makes the access to positional[0] and
  // the range from the second word valid.
  if (!encoding || args.Has("--all") || args.positional.size() < 2) {
    return Fail(kExitUsage,
                "usage: yoriai-cli mail export FILE LINE... [--sent] [--encoding shift_jis|utf-8]");
  }
  const int type = ListType(args);
  auto lines = Lines(session, type);
  if (!lines) return kExitRefused;
  auto selected = LineArgs({args.positional.begin() + 1, args.positional.end()}, *lines);
  if (!selected) return kExitRefused;
  session.prompt().AnswerYes(true);  // the command appends to an existing file
  const std::string log = std::filesystem::absolute(args.positional[0]).string();
  bool refused = false;
  // Passes the result of the check on and remembers a refusal. A good password gives true and
  // leaves `refused` alone; a bad one runs the right side, which sets `refused` and yields !true,
  // that is false.
  const PasswordAsk ask = [&] { return AskPassword(session)() || !(refused = true); };
  // What was not written whole was said through the prompt.
  const LogExport done =
      ExportMailLog(session.dir(), session.userNumber(), type, *lines, *selected, log, ask, *encoding);
  // Tested before `done`, so that a wrong password gets its own message whatever the export
  // returned.
  if (refused) return Fail(kExitRefused, "パスワードが違います: 親展のメールは書き出していません");
  return done == LogExport::kDone ? kExitOk : kExitRefused;
}

// The search gets the same type as the loaded list, since its matches are looked for among exactly
// these lines.
int MailSearchCommand(Session& session, const Args& args) {
  const int type = ListType(args);
  auto lines = Lines(session, type);
  if (!lines) return kExitRefused;
  return PrintMatchingLines(session, MailListSearch(session.dir(), session.userNumber(), type), *lines,
                            args.positional[0]);
}

}  // namespace yoriai::cli
