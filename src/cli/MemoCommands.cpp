// memo add, memo list, memo show, memo update, memo delete: the memo pad's
// buttons for the acting user.
#include <iostream>

#include "cli/Commands.h"
#include "cli/SearchOutput.h"
#include "memo/MemoList.h"
#include "memo/MemoPad.h"
#include "memo/MemoSearch.h"
#include "platform/Cp932.h"
#include "users/UserRegistry.h"

namespace yoriai::cli {
namespace {

// The title as stored: Shift-JIS, at most 50 bytes.
std::optional<std::string> TitleArg(const std::string& utf8) {
  auto sjis = OneLineArg(utf8);
  if (sjis && sjis->size() > kMemoTitleMax) {
    std::cerr << "表題は50バイト以内で入力してください: " << utf8 << '\n';
    return std::nullopt;
  }
  return sjis;
}

// The acting user's memo list as the window shows it.
bool LoadLines(Session& session, std::vector<ListLine>& lines) {
  return LoadListBox(session.dir(), session.userText(), kMemos, session.userNumber(), lines).ok();
}

// The memo that LINE names in the list as it is now.
std::optional<ShownMemo> LineArg(Session& session, const std::string& text) {
  std::vector<ListLine> lines;
  if (!LoadLines(session, lines)) return std::nullopt;
  auto line = ParseNumber(text, 0, int(lines.size()) - 1);
  if (!line) {
    std::cerr << "その行はありません: " << text << '\n';
    return std::nullopt;
  }
  return ShownMemo{int(lines.size()), *line, lines[size_t(*line)].identity};
}

// The record of the memo that LINE names; says why when there is none.
std::optional<std::pair<ShownMemo, ListRecord>> MemoArg(Session& session, const std::string& text) {
  auto shown = LineArg(session, text);
  if (!shown) return std::nullopt;
  ListRecord memo;
  if (!ReadShownMemo(session.dir(), session.userNumber(), *shown, memo).ok()) {
    Fail(kExitRefused, "メモを読めませんでした");
    return std::nullopt;
  }
  return std::pair(*shown, memo);
}

}  // namespace

int MemoAddCommand(Session& session, const Args& args) {
  auto title = TitleArg(args.Value("--title").value_or(""));
  auto file = args.Value("--text-file");
  auto text = file ? ReadTextFile(*file) : std::optional<std::string>("");
  if (!title || !text) return kExitRefused;
  MemoOwner owner{session.userNumber(), FindUserByNumber(session.dir(), session.userNumber())};
  int number = 0;
  return AddMemo(session.dir(), owner, *title, *text, number).ok() ? kExitOk : kExitRefused;
}

int MemoListCommand(Session& session, const Args&) {
  std::vector<ListLine> lines;
  if (!LoadLines(session, lines)) return kExitRefused;
  for (const auto& line : lines) std::cout << Out(line.text, kLine) << '\n';
  return kExitOk;
}

int MemoShowCommand(Session& session, const Args& args) {
  auto found = MemoArg(session, args.positional[0]);
  if (!found) return kExitRefused;
  const ListRecord& memo = found->second;
  BodyView view;
  if (Status s = LoadMemoText(session.dir(), session.userNumber(), memo, view); !s.ok()) {
    return Fail(kExitRefused, "ファイルの入力に失敗しました: " + s.path);
  }
  std::cout << Out(memo.PlainTitle()) << '\n';
  if (!view.text.empty()) {
    std::string text = Out(view.text, kText);
    std::cout << text << (text.back() == '\n' ? "" : "\n");
  }
  return kExitOk;
}

int MemoUpdateCommand(Session& session, const Args& args) {
  auto found = MemoArg(session, args.positional[0]);
  if (!found) return kExitRefused;
  // What is not given stays: the title as it is, the text unchanged.
  auto title = args.Has("--title") ? TitleArg(*args.Value("--title")) : found->second.PlainTitle();
  auto file = args.Value("--text-file");
  auto text = file ? ReadTextFile(*file) : std::optional<std::string>("");
  if (!title || !text) return kExitRefused;
  if (!UpdateMemo(session.dir(), session.userNumber(), found->first, *title, *text).ok()) {
    if (session.prompt().shown() == 0) Fail(kExitRefused, "メモを更新できませんでした");
    return kExitRefused;
  }
  return kExitOk;
}

int MemoDeleteCommand(Session& session, const Args& args) {
  auto shown = LineArg(session, args.positional[0]);
  if (!shown) return kExitRefused;
  return DeleteMemo(session.dir(), session.userNumber(), *shown).ok() ? kExitOk
                                                                      : kExitRefused;  // it said why
}

int MemoSearchCommand(Session& session, const Args& args) {
  std::vector<ListLine> lines;
  if (!LoadListBox(session.dir(), session.userText(), kMemos, session.userNumber(), lines))
    return kExitRefused;
  return PrintMatchingLines(session, MemoSearch(session.dir(), session.userNumber()), lines,
                            args.positional[0]);
}

}  // namespace yoriai::cli
