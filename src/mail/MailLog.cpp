/*
 * Writes chosen entries of a mail list to a text log. ExportMailLog settles whether to append,
 * wraps the password question so that it is put at most once, and calls ExportLogItem for each
 * selected line. That function looks the record up again in the list file, builds header and body
 * as one text in memory, and writes it with a single call at the log's end. Trouble with reading
 * an item is noted and the export goes on; a log that cannot be written ends it.
 */
#include "mail/MailLog.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "mail/Attachments.h"
#include "mail/MailRecord.h"
#include "platform/Cp932.h"
#include "store/ItemName.h"
#include "store/ListFile.h"
#include "store/Scramble.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string Header(int type, const ListRecord& rec) {
  char date[32];
  // mon counts from 0, so 5 March is held as mon 2 and printed as 03/05.
  std::snprintf(date, sizeof date, "%02d/%02d %02d:%02d\t", rec.date.mon + 1, rec.date.mday, rec.date.hour,
                rec.date.min);
  const bool sent = type == kListSent;
  return std::string(80, '-') + "\r\n" + Utf8ToSjis(sent ? "【送信】" : "【受信】").value_or("") + date +
         rec.name + Utf8ToSjis(sent ? "様へ\t" : "様より\t").value_or("") + rec.PlainTitle() + "\r\n";
}

}  // namespace

std::string Utf8WithLf(const std::string& sjis) {
  std::string text = SjisToUtf8Lossy(sjis), out;
  // Drops a CR only when an LF follows: "a\r\nb" becomes "a\nb", while a lone CR stays.
  for (size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  }
  return out;
}

LogItem ExportLogItem(const SharedDir& dir, int user, int type, int lineCount, const ListLine& line,
                      int lineIndex, const std::string& logPath, const PasswordAsk& ask,
                      LogEncoding encoding) {
  const std::string mailbox = UserNumberText(user);
  SharedFile list = dir.OpenShared(dir.MakeUserPath(mailbox, MailList(type).fileName), kOpenRead);
  if (!list.ok()) {
    dir.prompt().ShowMessage(kLogReadFailed, MessageIcon::kWarning);
    return LogItem::kShort;
  }
  ListRecord rec;
  const int64_t at = FindListed(list, SelectedRecordOffset(lineCount, lineIndex), line.identity, rec);
  (void)dir.CloseShared(list);
  // Told apart from the negative results below, which are failures to read: an entry that has gone
  // does not make the export fail.
  if (at == kNotListed) return LogItem::kWhole;  // deleted meanwhile: nothing to export
  if (at < 0) {
    dir.prompt().ShowMessage(kLogReadFailed, MessageIcon::kWarning);
    return LogItem::kShort;
  }
  // An empty ask counts as a refusal. The skipped mail is reported as kWhole, so withholding the
  // password does not turn the export into a failure.
  if (rec.Confidential() && !(ask && ask())) return LogItem::kWhole;  // nothing of it without the password

  std::string text = Header(type, rec);
  bool whole = true;
  const bool sent = type == kListSent;
  const std::string bodyPath = MakeItemPath(dir, mailbox, sent ? rec.senderSerial : rec.itemNumber,
                                            sent ? kPrefixSnd : kPrefixRcv, kExtTxt);
  SharedFile body = dir.OpenShared(bodyPath, kOpenRead);
  std::vector<uint8_t> content;
  // A body file that does not exist is no error: the header is written alone and the item still
  // counts as whole. Any other failure to open or read it makes the item kShort.
  const bool missing =
      !body.ok() && (body.status().dos == kDosFileNotFound || body.status().dos == kDosPathNotFound);
  if (!missing && !(body.ok() && body.ReadAll(content).ok())) {
    dir.prompt().ShowMessage(kLogReadFailed, MessageIcon::kWarning);  // the two lines still go
    whole = false;
  } else if (int64_t room = 0;
             !missing && (!dir.DiskSpace(logPath, true, room) || int64_t(content.size()) > room)) {
    // Also reached when DiskSpace itself returns false. The size compared is that of the stored
    // body alone, without the header lines.
    dir.prompt().ShowMessage(kDiskSpaceShort, MessageIcon::kWarning);
    whole = false;
  } else if (!missing) {
    std::string plain(content.begin(), content.end());
    // The negated shift undoes ScrambleText with kScrambleShift; bodies of other kinds are copied
    // as they are.
    if (BodyScrambleKind(rec) >= 1 && BodyScrambleKind(rec) <= 3) ScrambleText(plain, -kScrambleShift);
    text += plain + "\r\n";
  }
  if (body.ok()) (void)dir.CloseShared(body);

  // Created when missing (never its folder), appended at its end; a write
  // that fails is cut back, so the log holds whole items only.
  SharedFile log = dir.OpenShared(logPath, kOpenOrCreate);
  // Stays -1 when the log could not be opened, so neither clean-up branch below runs. Otherwise it
  // is the size before this item: if a write to a log of 500 bytes fails partway, the log is cut
  // back to 500.
  int64_t end = -1;
  Status s = !log.ok()        ? log.status()
             : !log.Size(end) ? Status::Fail(kDosGeneralFailure, logPath)
                              : Status::Ok();
  // Converted only once the block is complete, so header and body get the same encoding and line
  // ends.
  if (encoding == LogEncoding::kUtf8) text = Utf8WithLf(text);
  if (s.ok()) s = log.WriteAt(end, Bytes(text));
  if (!s.ok() && end == 0) {
    // A log this item began holds nothing: it goes, so the next export
    // starts it again without asking to append to it.
    int err;
    (void)dir.env().Unlink(log.path(), err);
  } else if (!s.ok() && end > 0) {
    (void)log.Truncate(end);
  }
  if (log.ok()) {
    // A failed close counts as a failed write, but does not replace an earlier error.
    Status c = dir.CloseShared(log);
    if (s.ok()) s = c;
  }
  if (!s.ok()) {
    dir.prompt().ShowMessage(std::string(kLogWriteFailed) + logPath, MessageIcon::kWarning);
    return LogItem::kUnwritten;
  }
  return whole ? LogItem::kWhole : LogItem::kShort;
}

LogExport ExportMailLog(const SharedDir& dir, int user, int type, const std::vector<ListLine>& lines,
                        const std::vector<int>& selected, const std::string& logPath, const PasswordAsk& ask,
                        LogEncoding encoding) {
  // An empty log (one a stopped export began) holds nothing to append to.
  FileIdentity log;
  const bool empty = dir.StatEntry(logPath, log).ok() && log.kind == FileKind::kRegular && log.size == 0;
  if (dir.FileExists(logPath) && !empty && !dir.prompt().AskYesNo(kAppendToLog)) return LogExport::kCancelled;
  std::optional<bool> given;  // the password, asked once
  // The optional keeps "not asked yet" apart from "refused", so a refusal is remembered too and
  // the user is not asked again for the next confidential mail.
  const PasswordAsk once = [&] {
    if (!given) given = ask && ask();
    return *given;
  };
  const int count = int(lines.size());
  LogExport result = LogExport::kDone;
  for (int i = count - 1; i >= 0; --i) {
    if (std::find(selected.begin(), selected.end(), i) == selected.end()) continue;
    const LogItem item = ExportLogItem(dir, user, type, count, lines[size_t(i)], i, logPath, once, encoding);
    if (item == LogItem::kUnwritten) return LogExport::kFailed;  // the next would fail alike
    // Remembered while the loop goes on, so one short item makes the final answer kFailed although
    // later items are still written.
    if (item == LogItem::kShort) result = LogExport::kFailed;
  }
  return result;
}

}  // namespace yoriai
