#pragma once
// The boards a user can choose: the default board in "bbs", titled by the
// first line of bbs/title.txt ("デフォルト" without the file), then every
// board of bbs/bbsttl.yra in file order. bbsttl.yra is made by hand: list
// records (store/ListRecord.h) with the board number at offset 36 and the
// title at offset 76, scrambled when the flags are 2 or 3. Board n lives in
// bbs\ followed by "%03d" of n.
#include <string>
#include <string_view>
#include <vector>

#include "store/SharedDir.h"

namespace yoriai {

inline constexpr char kBoardRootDir[] = "bbs";
inline constexpr char kBoardTitlesFile[] = "bbsttl.yra";
inline constexpr char kDefaultBoardTitleFile[] = "title.txt";

struct BoardChoice {
  std::string number;  // "%03d" of the board number; empty for the default board
  std::string title;   // Shift-JIS
};

// The board directory of a board number text: "bbs" or "bbs\\001".
std::string BoardDirectoryOf(std::string_view number);

// The default board first, then the listed boards. A board list that is
// not whole records, or cannot be read, says so (ListFile's messages) and
// offers the boards read before the fault.
std::vector<BoardChoice> LoadBoardChoices(const SharedDir& dir);

}  // namespace yoriai
