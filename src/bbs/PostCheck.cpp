/*
 * Checks the files of the bulletin boards and returns the problems found. CheckPostFiles gets the
 * directories from BoardDirectories and runs CheckBoard on each; one FileChecker is passed through
 * it all and gathers the reports until Take hands them over. The board list is looked for only in
 * the root board directory.
 */
#include "bbs/PostCheck.h"

#include "bbs/BoardList.h"
#include "bbs/PostCounter.h"
#include "bbs/PostList.h"
#include "bbs/Posts.h"
#include "bbs/ReadBitmap.h"
#include "bbs/ReadLog.h"
#include "store/RecordField.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

constexpr size_t kBoardNumberOffset = 36;  // in the board list

void CheckBoardTitles(FileChecker& c, const std::string& rel) {
  std::vector<uint8_t> bytes;
  if (!c.Read(rel, bytes)) return;
  c.CheckFrame(rel, bytes, kListRecordSize);
  // Only whole records are visited, whatever CheckFrame found: a file of two and a half records is
  // checked for i = 0 and 1, and the subspan stays within the bytes.
  for (size_t i = 0; (i + 1) * kListRecordSize <= bytes.size(); ++i) {
    const auto rec = std::span<const uint8_t>(bytes).subspan(i * kListRecordSize, kListRecordSize);
    c.CheckRange(rel, GetInt16(rec, kBoardNumberOffset), 1, kMaxUserNumber, "掲示板番号", i);
    c.CheckTitle(rel, rec, i);
  }
}

void CheckBoard(FileChecker& c, const std::string& board) {
  if (auto rel = c.Find(board, kPostListName); !rel.empty()) {
    c.CheckListRecords(rel, kKindPost,
                       [&](std::span<const uint8_t> rec, size_t i) { c.CheckTitle(rel, rec, i); });
  }
  if (auto rel = c.Find(board, std::string(kPostCounter.fileName)); !rel.empty()) c.CheckCounter(rel);
  c.ForEachItem(board, "fil", ".lst", [&](const std::string& rel) { c.CheckAttachmentList(board, rel); });
  c.ForEachItem(board, "bbs", ".chk", [&](const std::string& rel) {
    std::vector<uint8_t> bytes;
    if (c.Read(rel, bytes)) (void)c.CheckFrame(rel, bytes, kReadLogRecordSize, true);
  });
  c.ForEachItem(board, "chk", ".chk", [&](const std::string& rel) {
    std::vector<uint8_t> bytes;
    // A shorter bitmap is accepted, down to an empty one; with the limit of 2000 bytes, 2001 is
    // the first size reported.
    if (c.Read(rel, bytes) && bytes.size() > kReadBitmapSize) {
      c.Report(rel, FileChecker::Format("既読ファイルが %lld バイトあります（%lld バイトまで）",
                                        (long long)bytes.size(), (long long)kReadBitmapSize));
    }
  });
}

}  // namespace

// The root always comes first, which CheckPostFiles relies on. An entry below it counts as a board
// only if its name has the form of a number and it is a directory, so the root's own files are
// passed over.
std::vector<std::string> BoardDirectories(const FileChecker& c) {
  const std::string root = c.Find("", kBoardRootDir);
  if (root.empty() || !c.IsDir(root)) return {};
  std::vector<std::string> boards = {root};
  for (const std::string& name : c.List(root)) {
    if (IsUserNumberText(name) && c.IsDir(FileChecker::Join(root, name))) {
      boards.push_back(FileChecker::Join(root, name));
    }
  }
  return boards;
}

std::vector<FileProblem> CheckPostFiles(const SharedDir& dir) {
  FileChecker c(dir);
  const std::vector<std::string> boards = BoardDirectories(c);
  for (size_t i = 0; i < boards.size(); ++i) {
    CheckBoard(c, boards[i]);
    // Index 0 is the root, the one directory that holds the board list.
    if (i > 0) continue;
    if (auto rel = c.Find(boards[0], kBoardTitlesFile); !rel.empty()) CheckBoardTitles(c, rel);
  }
  return c.Take();
}

}  // namespace yoriai
