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
// In UTF-8 the same lines have LF line ends (LogEncoding::kUtf8), for the
// text tools of a desktop that reads UTF-8.
//
// A body larger than the free space of the log's file system is left out
// (the two lines stay, and it is said) and the export goes on with the next
// item.
#include <string>
#include <vector>

#include "mail/Reading.h"
#include "store/ListFile.h"
#include "store/SharedDir.h"

namespace yoriai {

enum class LogEncoding { kShiftJis, kUtf8 };

// Stored text (Shift-JIS, CR LF) as UTF-8 with LF line ends; a damaged
// byte becomes U+FFFD.
std::string Utf8WithLf(const std::string& sjis);

inline constexpr char kAppendToLog[] = "ファイルが存在します\n追加してもいいですか？";
inline constexpr char kLogReadFailed[] = "ファイルの入力に失敗しました";
inline constexpr char kLogWriteFailed[] = "ログファイルに書き込めませんでした: ";

enum class LogItem {
  kWhole,      // written whole (or no longer listed: nothing to write)
  kShort,      // not written whole (a body that did not fit or could not be read); said why
  kUnwritten,  // the log could not be opened or written; said, with its path
};
enum class LogExport { kDone, kCancelled, kFailed };

// Writes the record of `line` of the user's list of `type` (0 received,
// 1 sent) to the log at `logPath`: the record at the line's place, or the
// one with the line's identity when another copy rewrote the list since it
// was shown. The log is created when missing, never its folder; a write
// that fails is cut back, so the log only ever holds whole blocks. A body
// that cannot be read or does not fit on the log's file system is left
// out (the two lines are written) and kLogReadFailed or kDiskSpaceShort
// said. A confidential mail is written only when `ask` (the reader's
// password, as opening it asks) answers true; otherwise nothing of it is.
LogItem ExportLogItem(const SharedDir& dir, int user, int type, int lineCount, const ListLine& line,
                      int lineIndex, const std::string& logPath, const PasswordAsk& ask,
                      LogEncoding encoding = LogEncoding::kShiftJis);

// Exports the lines `selected` of the list `lines` (newest first), after
// asking kAppendToLog when the log exists (kCancelled when answered No).
// kFailed when any item was not written whole; the export stops at a log
// that cannot be written. The password is asked once, at the first
// confidential mail; when it is not given no confidential mail is written.
LogExport ExportMailLog(const SharedDir& dir, int user, int type, const std::vector<ListLine>& lines,
                        const std::vector<int>& selected, const std::string& logPath, const PasswordAsk& ask,
                        LogEncoding encoding = LogEncoding::kShiftJis);

}  // namespace yoriai
