#include "mail/MailLog.h"

#include <algorithm>
#include <cstdio>

#include "mail/MailRecord.h"
#include "platform/Cp932.h"
#include "store/ListFile.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string Header(int type, const ListRecord& rec) {
  char date[32];
  std::snprintf(date, sizeof date, "%02d/%02d %02d:%02d\t", rec.date.mon + 1, rec.date.mday, rec.date.hour,
                rec.date.min);
  const bool sent = type == kListSent;
  return std::string(80, '-') + "\r\n" + Utf8ToSjis(sent ? "【送信】" : "【受信】").value_or("") + date +
         rec.name + Utf8ToSjis(sent ? "様へ\t" : "様より\t").value_or("") + rec.PlainTitle() + "\r\n";
}

}  // namespace

bool ExportLogItem(const SharedDir& dir, int user, int type, int lineCount, const ListLine& line,
                   int lineIndex, const std::string& logPath) {
  const std::string mailbox = UserNumberText(user);
  SharedFile list = dir.OpenShared(dir.MakeUserPath(mailbox, ListFileName(type)), kOpenRead);
  if (!list.ok()) return true;
  ListRecord rec;
  const bool found = FindListed(list, SelectedRecordOffset(lineCount, lineIndex), line.identity, rec) >= 0;
  (void)dir.CloseShared(list);
  if (!found) return true;

  SharedFile log = dir.OpenAppend(logPath);
  if (!log.ok()) return true;
  int64_t end = log.Size();
  std::string text = Header(type, rec);
  bool fitted = true;
  const bool sent = type == kListSent;
  SharedFile body = dir.OpenShared(dir.MakeItemPath(mailbox, sent ? rec.senderSerial : rec.itemNumber,
                                                    sent ? kPrefixSnd : kPrefixRcv, kExtTxt),
                                   kOpenRead);
  std::vector<uint8_t> content;
  if (body.ok() && body.ReadAll(content).ok()) {
    if (int64_t(content.size()) > dir.DiskSpace(logPath, true)) {
      fitted = false;
    } else {
      std::string plain(content.begin(), content.end());
      if (BodyScrambleKind(rec) >= 1 && BodyScrambleKind(rec) <= 3) ScrambleText(plain, -kScrambleShift);
      text += plain + "\r\n";
    }
  }
  if (body.ok()) (void)dir.CloseShared(body);
  if (end >= 0) (void)log.WriteAt(end, Bytes(text));
  (void)dir.CloseShared(log);
  return fitted;
}

bool ExportMailLog(const SharedDir& dir, int user, int type, const std::vector<ListLine>& lines,
                   const std::vector<int>& selected, const std::string& logPath) {
  if (dir.FileExists(logPath) && !dir.prompt().AskYesNo(kAppendToLog)) return false;
  const int count = int(lines.size());
  for (int i = count - 1; i >= 0; --i) {
    if (std::find(selected.begin(), selected.end(), i) == selected.end()) continue;
    (void)ExportLogItem(dir, user, type, count, lines[size_t(i)], i, logPath);
  }
  return true;
}

}  // namespace yoriai
