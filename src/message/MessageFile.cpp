#include "message/MessageFile.h"

#include <algorithm>
#include <cstdio>

#include "platform/Cp932.h"
#include "platform/OneLineText.h"
#include "store/FilePresence.h"
#include "store/Scramble.h"
#include "store/WholeFile.h"
#include "users/ConnectedUsers.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

std::string Prefix(const std::string& sjis, size_t maxBytes) {
  return sjis.substr(0, SjisPrefixLength(sjis, maxBytes));
}

// True when the text at `at` begins with a digit, half- or full-width: a
// header line begins so ("%02d時%02d分 ").
bool BeginsWithDigit(const std::string& sjis, size_t at) {
  if (at < sjis.size() && sjis[at] >= '0' && sjis[at] <= '9') return true;
  return at + 1 < sjis.size() && uint8_t(sjis[at]) == 0x82 && uint8_t(sjis[at + 1]) >= 0x4F &&
         uint8_t(sjis[at + 1]) <= 0x58;
}

// The message as it is framed in a text: a line of it that begins as a
// header does is indented by a full-width space, so no message shows a
// line that reads as another message's header; every reader still shows
// the text as it stands. Line breaks are the message's own.
std::string FramedMessage(const std::string& message) {
  std::string framed;
  for (size_t i = 0; i < message.size(); ++i) {
    const bool lineStart = i == 0 || message[i - 1] == '\n' || message[i - 1] == '\r';
    if (lineStart && BeginsWithDigit(message, i)) framed += "\x81\x40";
    framed += message[i];
  }
  return framed;
}

std::string MessagePath(const SharedDir& dir, const std::string& numberText) {
  return dir.MakeUserPath(numberText, kMessageFileName);
}

}  // namespace

std::string FormatMessageText(const std::string& senderName, const std::string& message, time_t when) {
  struct tm local {};
  localtime_r(&when, &local);
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d時%02d分 ", local.tm_hour % 100, local.tm_min % 100);
  // The source's UTF-8 literals become the stored Shift-JIS.
  std::string text = *Utf8ToSjis(clock);
  // The header is one line whatever a damaged registry says the name is.
  text += Prefix(MarkControlCharacters(senderName), kMessageSenderMaxBytes);
  text += *Utf8ToSjis("様からメッセージです");
  text += "\r\n" + Prefix(FramedMessage(message), kMessageMaxBytes) + "\r\n";
  return text;
}

Status WriteMessage(const SharedDir& dir, const std::string& recipientNumberText,
                    const std::string& senderName, const std::string& message) {
  std::string text = FormatMessageText(senderName, message, dir.env().Now());
  text.resize(std::min(text.size(), text.find('\0')));
  ScrambleText(text, kScrambleShift);
  // The file with the text added replaces it whole (store/WholeFile.h):
  // the recipient never finds a cut text, a failure leaves the file as it
  // was, and one made for this message and not written goes again, so no
  // empty file turns the next sender away as "waiting".
  const std::string path = MessagePath(dir, recipientNumberText);
  const Status s = UpdateWholeFile(dir, path, int64_t(kMessageTakeMaxBytes),
                                   [&](const SharedFile&, std::vector<uint8_t>& content) {
                                     content.insert(content.end(), text.begin(), text.end());
                                     return true;
                                   });
  // Told also when the open failed silently (another copy holds the file).
  if (!s.ok())
    dir.prompt().ShowMessage(path + " ファイルへの書き込み時にエラーが発生しました。", MessageIcon::kWarning);
  return s;
}

Status SendMessages(const SharedDir& dir, const std::vector<std::string>& recipientNumberTexts,
                    const std::string& senderName, const std::string& message) {
  if (recipientNumberTexts.empty()) {
    dir.prompt().ShowMessage(kNoRecipient);
    return Status::Fail(kDosGeneralFailure, "");
  }
  if (message.empty()) {
    dir.prompt().ShowMessage(kNoMessage);
    return Status::Fail(kDosGeneralFailure, "");
  }
  const bool alone = recipientNumberTexts.size() == 1;
  bool delivered = false;
  Status last;                    // the last recipient's failure
  const char* skipped = nullptr;  // why the last recipient was skipped
  for (const std::string& r : recipientNumberTexts) {
    // A damaged number text names no mailbox, so nobody runs there.
    const bool valid = IsUserNumberText(r);
    if (!valid || !dir.FileExists(dir.MakeUserPath(r, kLoginMarkerName))) {
      skipped = kRecipientNotRunning;
    } else if (dir.FileExists(MessagePath(dir, r))) {
      skipped = kRecipientHasWaiting;
    } else {
      skipped = nullptr;
      // A failed open told the user itself.
      last = WriteMessage(dir, r, senderName, message);
      delivered = last.ok() || delivered;
      continue;
    }
    last = Status::Fail(kDosGeneralFailure, valid ? MessagePath(dir, r) : "");
    if (alone) dir.prompt().ShowMessage(skipped);
  }
  // Nobody got it: the sender keeps the text and is told why.
  if (!delivered && !alone && skipped) dir.prompt().ShowMessage(skipped);
  return delivered ? Status::Ok() : last;
}

Status TakeMessages(const SharedDir& dir, const std::string& userNumberText, std::string& text) {
  text.clear();
  const std::string path = MessagePath(dir, userNumberText);
  if (Status exists = dir.Existence(path); !exists.ok()) {
    return exists.dos == kDosInvalidDrive ? exists : Status::Ok();
  }
  // Read and delete under one exclusive hold: a sender waiting for it
  // finds the file gone and creates a new one.
  SharedFile file = dir.OpenShared(path, kOpenDelete);
  if (!file.ok()) {
    const int dos = file.status().dos;
    return dos == kDosFileNotFound || dos == kDosPathNotFound ? Status::Ok() : file.status();
  }
  std::string bytes(kMessageTakeMaxBytes, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    int64_t n = 0;
    // A failure leaves the file for the next take.
    if (Status read = file.ReadAt(int64_t(got),
                                  {reinterpret_cast<uint8_t*>(bytes.data()) + got, bytes.size() - got}, n);
        !read)
      return read;
    if (n == 0) break;
    got += size_t(n);
  }
  bytes.resize(got);
  // A file that cannot be removed stays whole for the next take and
  // nothing is taken now: emptied instead, it would turn every sender away
  // as "waiting".
  int err = 0;
  const std::string held = file.path();
  const bool removed = dir.env().Unlink(held, err) == 0;
  (void)dir.CloseShared(file);
  if (!removed) {
    dir.prompt().ShowMessage(held + " " + kMessageNotTaken, MessageIcon::kWarning);
    return Status::Fail(kDosAccessDenied, held, err);
  }
  std::erase(bytes, '\0');  // damage; each text ends before its first NUL
  ScrambleText(bytes, -kScrambleShift);
  text = std::move(bytes);
  return Status::Ok();
}

Status LookForMessages(const SharedDir& dir, const std::string& userNumberText, bool& waiting) {
  return LookForFile(dir, MessagePath(dir, userNumberText), waiting);
}

}  // namespace yoriai
