// group add, list, members, delete.
#include <algorithm>
#include <iostream>
#include <sstream>

#include "cli/Commands.h"
#include "mail/Groups.h"
#include "mail/MailLists.h"
#include "store/ListDelete.h"
#include "store/ListFile.h"
#include "users/UserRegistry.h"

namespace yoriai::cli {
namespace {

// nullopt means that the list could not be loaded; a user without groups gets an empty vector
// instead.
std::optional<std::vector<ListLine>> GroupLines(Session& session) {
  std::vector<ListLine> lines;
  if (!LoadListBox(session.dir(), session.userText(), kGroups, session.userNumber(), lines))
    return std::nullopt;
  return lines;
}

// The group of a LINE argument; 0 after the error was printed.
int GroupOfLine(Session& session, const std::string& arg, int& line, std::vector<ListLine>& lines) {
  auto loaded = GroupLines(session);
  if (!loaded) return 0;
  // The loaded lines go back to the caller together with the index, because GroupDeleteCommand
  // needs the very list the index was checked against.
  lines = std::move(*loaded);
  // For an empty list the upper bound is -1, so every LINE is refused.
  auto n = ParseNumber(arg, 0, int(lines.size()) - 1);
  if (!n) {
    std::cerr << "その行はありません: " << arg << '\n';
    return 0;
  }
  line = *n;
  return lines[size_t(line)].identity.itemNumber;  // the group the line was made from
}

}  // namespace

// All member numbers are resolved before CreateGroup is called, so one unknown number leaves no
// group behind.
int GroupAddCommand(Session& session, const Args& args) {
  auto name = OneLineArg(args.positional[0]);
  if (!name) return kExitRefused;
  // The members as the group dialog selects them: in recipient-list order.
  std::vector<RecipientEntry> list = LoadRecipientList(session.dir(), "");
  // Without --members the stream is empty, the loop does not run, and CreateGroup gets an empty
  // member list.
  std::stringstream numbers(args.Value("--members").value_or(""));
  for (std::string n; std::getline(numbers, n, ',');) {
    auto number = ParseNumber(n, 1, kMaxUserNumber);
    // A word that is no number matches no entry and so ends in the same error as an unregistered
    // number. An empty item, as in "1,,2", is refused this way too.
    auto it = std::find_if(list.begin(), list.end(), [&](const RecipientEntry& e) {
      return number && e.numberText == UserNumberText(*number);
    });
    if (it == list.end()) return Fail(kExitRefused, "利用者が登録されていません: " + n);
    // Marking entries rather than collecting them keeps the order of the list and absorbs
    // duplicates: "3,1,3" selects entries 1 and 3 once each.
    it->selected = true;
  }
  // Runs after the loop, since removing entries earlier would make later numbers look
  // unregistered.
  std::erase_if(list, [](const RecipientEntry& e) { return !e.selected; });
  const MailSender me{session.userNumber(), FindUserByNumber(session.dir(), session.userNumber())};
  int group = 0;
  return CreateGroup(session.dir(), me, *name, MembersOf(list), group).ok() ? kExitOk : kExitRefused;
}

int GroupListCommand(Session& session, const Args&) {
  auto lines = GroupLines(session);
  if (!lines) return kExitRefused;
  for (const ListLine& l : *lines) std::cout << Out(l.text, kLine) << '\n';
  return kExitOk;
}

int GroupMembersCommand(Session& session, const Args& args) {
  int line = 0;
  std::vector<ListLine> lines;
  // The line is a position in the list, while the member file is found by the group number of that
  // line. Only the number is used from here on.
  const int group = GroupOfLine(session, args.positional[0], line, lines);
  if (group == 0) return kExitRefused;
  std::vector<GroupMember> members;
  if (!ReadGroupMembers(session.dir(), session.userNumber(), group, members).ok())
    return Fail(kExitRefused, "メンバーのファイルを読み込めません");
  for (const GroupMember& m : members) std::cout << Out(m.numberText) << '\t' << Out(m.name) << '\n';
  return kExitOk;
}

int GroupDeleteCommand(Session& session, const Args& args) {
  int line = 0;
  std::vector<ListLine> lines;
  // The group number serves only as the success test; the deletion works with the line index and
  // the lines it was checked against.
  if (GroupOfLine(session, args.positional[0], line, lines) == 0) return kExitRefused;
  return DeleteMarkedEntries(session.dir(), session.userText(), kGroups, lines, {line}) ? kExitOk
                                                                                        : kExitRefused;
}

}  // namespace yoriai::cli
