#pragma once
// The rows of the board: a header and one row per person of the user's
// display list, each a line of seven tab-separated fields (name,
// destination, return time or its free text, planned arrival, planned
// departure, time written, writer). Listing also promotes a status entered
// in advance for today to the person's current status.
#include <span>
#include <string>
#include <vector>

#include "board/StatusFiles.h"

namespace yoriai {

struct BoardRow {
  std::string text;        // Shift-JIS
  std::string numberText;  // "000" for the header
};

// The destination shown is cut to this many bytes.
constexpr size_t kBoardDestinationShown = 30;
constexpr const char* kHeaderNumberText = "000";

// Display modes (BordType): one line per person, or two with the
// destination on the second.
constexpr int kBoardOneLine = 1;
constexpr int kBoardTwoLines = 2;
int NextBoardMode(int mode);

// Tab stops, in average character widths, of the lines a mode draws.
std::span<const int> BoardTabStops(int mode);
constexpr int kBoardSecondLineStop = 2;
// Horizontal extent of the list, in average character widths.
int BoardExtent(int mode);

// The lines a row is drawn as: mode 1 the row itself; mode 2 the row
// without its destination, then a tab and the destination.
std::vector<std::string> BoardRowLines(const std::string& row, int mode);

// The row of one record (destination cut, free text in place of the return time).
std::string FormatBoardRow(const BoardRecord& record);

// The header and a row for every person of the user's display list (only
// the header when that list cannot be read).
std::vector<BoardRow> ListBoard(const SharedDir& dir, const std::string& userText);

}  // namespace yoriai
