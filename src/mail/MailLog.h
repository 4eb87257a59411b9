#pragma once
// The mail log: selected items of the received or sent list written,
// unscrambled, to a text file the user chose, appended when it exists.
// Shift-JIS, CR LF; per item, oldest first:
//
//   "-" x 80
//   "【受信】%02d/%02d %02d:%02d\t%s様より\t%s"   received (month, day, hour,
//   "【送信】%02d/%02d %02d:%02d\t%s様へ\t%s"     minute, name, title)
//   the body as stored (its own line ends), unscrambled for flags 1 to 3,
//   then CR LF; an item without a body file has the first two lines only.
//
// A body larger than the free space of the log's file system is left out
// (the two lines stay) and the export goes on with the next item.
#include <string>
#include <vector>

#include "store/ListFile.h"
#include "store/SharedDir.h"

namespace yoriai {

inline constexpr char kAppendToLog[] = "ファイルが存在します\n追加してもいいですか？";

// Writes the record of `line` of the user's list of `type` (0 received,
// 1 sent) to the log at `logPath`: the record at the line's place, or the
// one with the line's identity when another copy rewrote the list since it
// was shown. False when its body did not fit.
bool ExportLogItem(const SharedDir& dir, int user, int type, int lineCount, const ListLine& line,
                   int lineIndex, const std::string& logPath);

// Exports the lines `selected` of the list `lines` (newest first), after
// asking kAppendToLog when the log exists; false when that was answered No.
bool ExportMailLog(const SharedDir& dir, int user, int type, const std::vector<ListLine>& lines,
                   const std::vector<int>& selected, const std::string& logPath);

}  // namespace yoriai
