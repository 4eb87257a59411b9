/*
 * Builds the choice of boards from two files in the root board directory: a title for the default
 * board and the list of the numbered ones. Each choice carries the number text that
 * BoardDirectoryOf turns into a directory, so the two must agree on its form.
 */
#include "bbs/BoardList.h"

#include <cstdio>

#include "platform/Cp932.h"
#include "store/ListFile.h"

namespace yoriai {
namespace {

// The default board's title: the file's first line; "デフォルト" when the
// file is missing or cannot be read.
std::string DefaultBoardTitle(const SharedDir& dir) {
  SharedFile f = dir.OpenShared(dir.MakeUserPath(kBoardRootDir, kDefaultBoardTitleFile), kOpenRead);
  std::vector<uint8_t> bytes;
  const bool read = f.ok() && f.ReadAll(bytes).ok();
  if (f.ok()) (void)dir.CloseShared(f);
  if (!read) return Utf8ToSjis("デフォルト").value();
  std::string title(bytes.begin(), bytes.end());
  // The view's length of 3 makes the zero byte a terminator too: "abc\r\nx" becomes "abc". Without
  // a match the position is npos and the minimum keeps the whole text.
  title.resize(std::min(title.size(), title.find_first_of(std::string_view("\r\n\0", 3))));
  return title;
}

}  // namespace

std::string BoardDirectoryOf(std::string_view number) {
  std::string dir = kBoardRootDir;
  if (!number.empty()) dir.append("\\").append(number);
  return dir;
}

std::vector<BoardChoice> LoadBoardChoices(const SharedDir& dir) {
  std::vector<BoardChoice> boards{{"", DefaultBoardTitle(dir)}};
  std::vector<ListRecord> newestFirst;
  (void)ReadListRecords(dir, dir.MakeUserPath(kBoardRootDir, kBoardTitlesFile), newestFirst);
  // Records arrive newest first, so walking them backwards restores file order.
  for (auto r = newestFirst.rbegin(); r != newestFirst.rend(); ++r) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", r->senderSerial);
    boards.push_back({number, r->PlainTitle()});
  }
  return boards;
}

}  // namespace yoriai
