// bbs boards, list, post, show, readers, delete.
#include <cstdio>
#include <iostream>

#include "bbs/BoardList.h"
#include "bbs/PostList.h"
#include "bbs/PostSearch.h"
#include "bbs/Posts.h"
#include "bbs/ReadLog.h"
#include "cli/Commands.h"
#include "cli/MailArgs.h"
#include "cli/SearchOutput.h"
#include "users/UserRegistry.h"

namespace yoriai::cli {
namespace {

// The board directory named by --board (a board number of the board
// list); the default board without it.
std::optional<std::string> Board(Session& session, const Args& args) {
  // When --board is repeated, Value returns the last one given.
  auto given = args.Value("--board");
  if (!given) return BoardDirectoryOf("");
  // A number typed as "5" is rewritten to "005" so that it equals the three-digit text of the
  // board list. The upper bound of 32767 takes five digits, which fits the 16-byte buffer.
  auto number = ParseNumber(*given, 0, 32767);
  if (number) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", *number);
    // The directory is built only for a number found in the list. A well-formed number that is not
    // listed falls through to the same error as a word that is no number.
    for (const BoardChoice& b : LoadBoardChoices(session.dir())) {
      if (b.number == text) return BoardDirectoryOf(b.number);
    }
  }
  std::cerr << "その掲示板はありません: " << *given << '\n';
  return std::nullopt;
}

// `line` is an index into `lines` and holds only for the list loaded with it, so the two have to
// travel together; BbsDeleteCommand passes both on.
struct ShownPost {
  std::string board;
  std::vector<ListLine> lines;
  int line = 0;
  ListRecord record;
};

// The board, its lines and the post of the LINE argument; nullopt after
// the error was printed.
std::optional<ShownPost> SelectPost(Session& session, const Args& args) {
  ShownPost p;
  auto board = Board(session, args);
  if (!board) return std::nullopt;
  p.board = *board;
  if (!LoadListBox(session.dir(), p.board, kBoardPosts, session.userNumber(), p.lines)) return std::nullopt;
  // With three lines the accepted range is 0 to 2. An empty list makes the upper bound -1, so
  // every number is refused here and the index below stays in range.
  auto line = ParseNumber(args.positional[0], 0, int(p.lines.size()) - 1);
  if (!line) {
    std::cerr << "その行はありません: " << args.positional[0] << '\n';
    return std::nullopt;
  }
  p.line = *line;
  std::optional<ListRecord> record;
  // The record is looked up by the identity of the line, not by its position. A failed lookup and
  // a lookup that finds no record end in the same message.
  if (!FindPost(session.dir(), p.board, p.lines[size_t(p.line)].identity, record) || !record) {
    std::cerr << "投稿が見つかりません\n";
    return std::nullopt;
  }
  p.record = *record;
  return p;
}

}  // namespace

// The number printed first is the one --board compares with, so a script can pass it back as it
// stands.
int BbsBoardsCommand(Session& session, const Args&) {
  for (const BoardChoice& b : LoadBoardChoices(session.dir()))
    std::cout << b.number << '\t' << Out(b.title) << '\n';
  return kExitOk;
}

// Lines are printed without an index. Their position, counted from 0, is the LINE that show,
// readers and delete take, because SelectPost loads the list with the same call.
int BbsListCommand(Session& session, const Args& args) {
  auto board = Board(session, args);
  std::vector<ListLine> lines;
  // The test of `board` comes first, since the call dereferences it.
  if (!board || !LoadListBox(session.dir(), *board, kBoardPosts, session.userNumber(), lines))
    return kExitRefused;
  for (const ListLine& l : lines) std::cout << Out(l.text, kLine) << '\n';
  return kExitOk;
}

// The board, the title, the body and the attachments are all read before AddPost, so a bad
// argument ends the command with nothing posted.
int BbsPostCommand(Session& session, const Args& args) {
  auto board = Board(session, args);
  auto title = OneLineArg(args.Value("--title").value_or(""));
  if (!board || !title) return kExitRefused;
  PostContent post{*title, "", {}};
  if (!ReadBodyAndAttachments(args, post.body, post.attachments)) return kExitRefused;
  const Poster me{session.userNumber(), FindUserByNumber(session.dir(), session.userNumber())};
  int serial = 0;
  if (!AddPost(session.dir(), *board, me, post, serial)) return kExitRefused;
  // AddPost fills the serial in; it is printed only after success, so the initial 0 is not taken
  // for a result.
  std::cout << serial << '\n';
  return kExitOk;
}

// What could be loaded is printed first and the failures are reported afterwards. A refused exit
// can therefore follow a title and attachments already on standard output.
int BbsShowCommand(Session& session, const Args& args) {
  auto post = SelectPost(session, args);
  if (!post) return kExitRefused;
  const PostView view = OpenPost(session.dir(), post->board, session.userNumber(), post->record);
  std::cout << Out(view.record.PlainTitle()) << '\n' << Out(view.record.name) << '\n';
  // A view without an attachment list is treated as an empty one and prints no line.
  for (const ListedAttachment& a : view.attachments.value_or(std::vector<ListedAttachment>{})) {
    std::cout << "添付\t" << Out(a.shownTitle) << '\t' << Out(a.entry.storedPath) << '\n';
  }
  std::cout << '\n';
  if (view.body.change == BodyView::Change::kSet) {
    std::cout << Out(view.body.text, kText);
    // The text is ended with a line break only where it lacks one: "abc" gets one, "abc\n" and an
    // empty body do not.
    if (!view.body.text.empty() && view.body.text.back() != '\n') std::cout << '\n';
  }
  // The body is checked before the read mark, so when both failed only the body is reported.
  if (!view.bodyStatus.ok()) return Fail(kExitRefused, "本文を読み込めません: " + view.bodyStatus.path);
  if (!view.readStatus.ok()) return Fail(kExitRefused, "既読にできません: " + view.readStatus.path);
  return kExitOk;
}

int BbsReadersCommand(Session& session, const Args& args) {
  auto post = SelectPost(session, args);
  if (!post) return kExitRefused;
  std::vector<std::string> lines;
  const Status built = ReadCheckLines(session.dir(), post->board, post->record.itemNumber, lines);
  // Lines gathered before a failure are still printed; the status decides only the exit code.
  for (const std::string& l : lines) std::cout << Out(l, kLine) << '\n';
  return built ? kExitOk : kExitRefused;  // the prompt said why
}

int BbsDeleteCommand(Session& session, const Args& args) {
  auto post = SelectPost(session, args);
  if (!post) return kExitRefused;
  // The owner is compared on the record just found, before DeleteOwnPost is called, so another
  // user's post is refused with its own message.
  if (post->record.partner != session.userNumber()) return Fail(kExitRefused, "他の人の投稿は削除できません");
  // The prompt only counts its messages upward, so the count before the call is needed to tell
  // whether the deletion itself said something. If it goes from 1 to 2, the reason is already on
  // standard error.
  const int shownBefore = session.prompt().shown();
  if (!DeleteOwnPost(session.dir(), post->board, session.userNumber(), post->lines, post->line)) {
    // The general message is added only when the deletion failed silently; otherwise the user
    // would read two errors for one failure.
    return session.prompt().shown() != shownBefore ? kExitRefused : Fail(kExitRefused, kPostNotDeleted);
  }
  // Unlisted, with files left behind (said): not all of it was done.
  return session.prompt().shown() != shownBefore ? kExitRefused : kExitOk;
}

// The lines are loaded exactly as BbsListCommand loads them, so the search runs over the same list
// the user sees.
int BbsSearchCommand(Session& session, const Args& args) {
  auto board = Board(session, args);
  std::vector<ListLine> lines;
  if (!board || !LoadListBox(session.dir(), *board, kBoardPosts, session.userNumber(), lines))
    return kExitRefused;
  return PrintMatchingLines(session, PostSearch(session.dir(), *board), lines, args.positional[0]);
}

}  // namespace yoriai::cli
