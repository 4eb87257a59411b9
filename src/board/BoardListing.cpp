/*
 * Turns status records into the tab-separated text rows of the board and tells how a display mode
 * lays them out. ListBoard reads the people on the user's display list, fetches the current status
 * of each and formats it with FormatBoardRow. BoardRowLines later splits such a row for drawing,
 * so it depends on the field order set there, with the destination second.
 */
#include "board/BoardListing.h"

#include <cstdio>

#include "platform/Cp932.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

// The stops of mode 1 end with one of our own for the writer, which would
// otherwise follow the time written at the next character.
constexpr int kOneLineStops[] = {21, 52, 62, 71, 82, 94};
// Five stops serve the six fields left on the first line once the destination has moved to the
// second.
constexpr int kTwoLineStops[] = {21, 32, 42, 51, 62};

// Empty fields are kept, so a field's position stays fixed: "a\t\tb" gives "a", "" and "b".
std::vector<std::string> SplitTabs(const std::string& row) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = row.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(row.substr(start, tab - start));
  }
  fields.push_back(row.substr(start));
  return fields;
}

// Pads to two places with blanks, so 9:05 becomes " 9時 5分".
std::string Clock(ClockTime t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%2d%s%2d%s", t.hour, ProgramTextSjis("時").c_str(), t.minute,
                ProgramTextSjis("分").c_str());
  return buf;
}

}  // namespace

// Any mode other than the one-line one leads to it, so an unknown value is put right by the first
// switch.
int NextBoardMode(int mode) { return mode == kBoardOneLine ? kBoardTwoLines : kBoardOneLine; }

std::span<const int> BoardTabStops(int mode) {
  if (mode == kBoardTwoLines) return kTwoLineStops;
  return kOneLineStops;
}

int BoardExtent(int mode) { return mode == kBoardTwoLines ? 82 : 116; }

std::vector<std::string> BoardRowLines(const std::string& row, int mode) {
  if (mode != kBoardTwoLines) return {row};
  std::vector<std::string> fields = SplitTabs(row);
  // A row without a destination field still yields two lines, as every row does in this mode.
  if (fields.size() < 2) return {row, "\t"};
  std::string first = fields[0];
  // Starts at 2 to leave out the destination: "A\tB\tC" becomes "A\tC" and "\tB".
  for (size_t i = 2; i < fields.size(); ++i) first += "\t" + fields[i];
  return {first, "\t" + fields[1]};
}

std::string FormatBoardRow(const BoardRecord& r) {
  // Every text of a status is someone's typing: a control character shows
  // as a mark, never as a column or a row of its own.
  const std::string destination =
      MarkControlCharacters(r.destination.substr(0, SjisPrefixLength(r.destination, kBoardDestinationShown)));
  const std::string back = r.freeText.empty() ? Clock(r.returnTime) : MarkControlCharacters(r.freeText);
  char written[32];
  // The record counts months from 0, so a stored 11 is shown as 12.
  std::snprintf(written, sizeof written, "%2d/%2d %2d:%2d", r.written.month0 + 1, r.written.day,
                r.written.hour, r.written.minute);
  return MarkControlCharacters(r.name) + "\t" + destination + "\t" + back + "\t" + Clock(r.arrival) + "\t" +
         Clock(r.departure) + "\t" + written + "\t" + MarkControlCharacters(r.writer);
}

std::vector<BoardRow> ListBoard(const SharedDir& dir, const std::string& userText) {
  std::vector<BoardRow> rows{
      {ProgramTextSjis("名前\t行先\t戻り時間\t出社予定\t退社予定\t記入日時\t記入者"), kHeaderNumberText}};
  std::vector<UserRecord> people;
  if (!ReadUserRecords(dir, dir.MakeUserPath(userText, kUserRegistryName), people).ok()) return rows;
  for (const UserRecord& person : people) {
    BoardRecord r;
    if (!ReadCurrentStatus(dir, person.numberText, r)) {
      // Starts again from an empty record, so nothing a failed read may have left in r reaches the
      // row. The person stays listed under the name from the display list.
      r = BoardRecord{};
      r.name = person.name;
      r.destination = ProgramTextSjis("行き先データがありません");
    }
    rows.push_back({FormatBoardRow(r), person.numberText});
  }
  return rows;
}

}  // namespace yoriai
