/*
 * Goes through the mailboxes and reports message files whose content does not have the expected
 * form. A file is read up to a size limit, unscrambled with the negative shift that undoes the
 * writer's, and checked as Shift-JIS; only text that passes has its start and end examined. The
 * FileChecker gathers the problems along the way and hands them over at the end.
 */
#include "message/MessageCheck.h"

#include <cctype>

#include "message/MessageFile.h"
#include "platform/Cp932.h"
#include "store/Scramble.h"

namespace yoriai {
namespace {

// "HH時MM分 " with an hour and a minute of the clock.
bool StartsWithSendingTime(const std::string& text) {
  static const std::string hourMark = Utf8ToSjis("時").value_or("");
  static const std::string minuteMark = Utf8ToSjis("分").value_or("");
  auto twoDigits = [&](size_t at, int max) {
    if (text.size() < at + 2 || !std::isdigit((unsigned char)text[at]) ||
        !std::isdigit((unsigned char)text[at + 1])) {
      return false;
    }
    return (text[at] - '0') * 10 + (text[at + 1] - '0') <= max;
  };
  // Each mark takes two bytes in Shift-JIS: in "09時05分 " the minute starts at 4, its mark at 6 and
  // the space at 8.
  const size_t minuteAt = 2 + hourMark.size();
  // The order matters: compare throws when its start lies past the end of the text, and the
  // twoDigits call before each one has proved the text long enough.
  return twoDigits(0, 23) && text.compare(2, hourMark.size(), hourMark) == 0 && twoDigits(minuteAt, 59) &&
         text.compare(minuteAt + 2, minuteMark.size() + 1, minuteMark + " ") == 0;
}

}  // namespace

std::vector<FileProblem> CheckMessageFiles(const SharedDir& dir) {
  FileChecker c(dir);
  for (const std::string& box : c.Mailboxes()) {
    const std::string rel = c.Find(box, kMessageFileName);
    std::vector<uint8_t> bytes;
    // A mailbox without a message file is normal and is passed over.
    if (rel.empty() || !c.Read(rel, bytes, int64_t(kMessageTakeMaxBytes))) continue;
    std::string text(bytes.begin(), bytes.end());
    ScrambleText(text, -kScrambleShift);
    if (!c.CheckSjis(rel, text, "メッセージ")) continue;
    if (!StartsWithSendingTime(text)) c.Report(rel, "メッセージが送った時刻（HH時MM分）で始まっていません");
    if (!text.ends_with("\r\n"))
      c.Report(rel, "メッセージが CR LF で終わっていません（書きかけのメッセージ）");
  }
  return c.Take();
}

}  // namespace yoriai
