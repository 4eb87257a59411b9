/*
 * Opens list items and gathers what the mail view shows. Both open functions find the record by
 * its identity, close the list and let Show decide on kind and password; the received one first
 * writes the read mark, in the user's list and then in the sender's. LoadMailView works on the
 * record so obtained and reads the body and attachment files.
 */
#include "mail/Reading.h"

#include <cstdio>

#include "mail/MailRecord.h"
#include "platform/Cp932.h"
#include "store/ItemName.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

// Marks the sender's copy read, within one exclusive open of his sent list.
// It is found by both serials: a sender serial alone may recur once its
// counter has wrapped.
// True also when he keeps no copy to mark.
bool MarkSentCopyRead(const SharedDir& dir, const ListRecord& received, const DateTime& when) {
  // A number outside the user range has no mailbox to mark, which is no failure.
  if (received.partner < 1 || received.partner > kMaxUserNumber) return true;
  SharedFile f =
      dir.OpenShared(dir.MakeUserPath(UserNumberText(received.partner), kSentListName), kOpenReadWrite);
  if (!f.ok()) return f.status().dos == kDosFileNotFound || f.status().dos == kDosPathNotFound;
  ListRecord rec;
  // Hint -1 skips the try at a known place and searches from the end. A copy that is not found
  // leaves the status Ok; only an unreadable list is a failure.
  const int64_t off = FindListed(f, -1, EntryIdentity::Of(received), rec);
  Status s = off == kListUnreadable ? Status::Fail(kDosGeneralFailure, f.path()) : Status::Ok();
  if (off >= 0) {
    rec.status = kSentStatusRead;
    SetReadTime(rec, when);
    s = f.WriteAt(off, EncodeListRecord(rec));
  }
  const Status c = dir.CloseShared(f);
  return s.ok() && c.ok();
}

// The kind is checked first, so no password is asked for an item that would not open. An empty
// `ask` counts as refused.
OpenedItem Show(const ListRecord& rec, const PasswordAsk& ask) {
  if (rec.kind != kKindMail && rec.kind != kKindPhoneMemo) return OpenedItem::kNothing;
  if (rec.Confidential() && !(ask && ask())) return OpenedItem::kRefused;
  return rec.kind == kKindMail ? OpenedItem::kMail : OpenedItem::kPhoneMemo;
}

// The one format used here needs at most 4 numbers of 11 characters, 4 three-byte characters and a
// space: 57 bytes and the end mark, within 64.
std::string Formatted(const char* format, int a, int b, int c, int d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a, b, c, d);
  return buf;
}

}  // namespace

OpenedItem OpenReceivedItem(const SharedDir& dir, int user, int lineCount, int line,
                            const EntryIdentity& shown, const PasswordAsk& ask, ListRecord& record,
                            bool* markWritten) {
  if (markWritten) *markWritten = true;
  SharedFile f = dir.OpenShared(dir.MakeUserPath(UserNumberText(user), kReceivedListName), kOpenReadWrite);
  if (!f.ok()) return OpenedItem::kListUnavailable;
  const int64_t offset = FindListed(f, SelectedRecordOffset(lineCount, line), shown, record);
  if (offset < 0) {
    (void)dir.CloseShared(f);
    return OpenedItem::kNothing;
  }
  // Only status 0 is marked, so opening an item again keeps its first read time.
  const bool marking = record.status == 0;
  // Taken once, so both copies get the same read time.
  const DateTime now = LocalDateTime(dir.env().Now());
  bool written = true;
  if (marking) {
    record.status = 1;
    SetReadTime(record, now);
    written = f.WriteAt(offset, EncodeListRecord(record)).ok();
  }
  // CloseShared stands first because && would skip it after a failed write and leave the list
  // open. The sender's list is opened only after this close, so the two are not held together.
  written = dir.CloseShared(f).ok() && written;
  // Only a mark this open made reaches the sender's copy.
  if (marking && written) written = MarkSentCopyRead(dir, record, now);
  if (!written) {
    dir.prompt().ShowMessage(kReadMarkNotWritten, MessageIcon::kWarning);
    if (markWritten) *markWritten = false;
  }
  return Show(record, ask);
}

OpenedItem OpenSentItem(const SharedDir& dir, int user, int lineCount, int line, const EntryIdentity& shown,
                        const PasswordAsk& ask, ListRecord& record) {
  SharedFile f = dir.OpenShared(dir.MakeUserPath(UserNumberText(user), kSentListName), kOpenRead);
  if (!f.ok()) return OpenedItem::kListUnavailable;
  const bool read = FindListed(f, SelectedRecordOffset(lineCount, line), shown, record) >= 0;
  (void)dir.CloseShared(f);
  return read ? Show(record, ask) : OpenedItem::kNothing;
}

MailView LoadMailView(const SharedDir& dir, int user, const ListRecord& record, bool sent) {
  MailView view;
  const std::string mailbox = UserNumberText(user);
  // The month is stored from 0: month 2, day 5, 9:07 gives " 3月 5日  9時 7分".
  view.timeLine = Utf8ToSjis(Formatted("%2d月%2d日 %2d時%2d分", record.date.mon + 1, record.date.mday,
                                       record.date.hour, record.date.min))
                      .value_or("");
  view.partnerLine = record.name + Utf8ToSjis(sent ? "様へ" : "様から").value_or("");
  view.title = record.PlainTitle();
  view.presetRecipient = UserNumberText(record.partner);
  // Sent files are numbered by the sender's serial, received ones by the item number: sent serial
  // 42 means snd0042.txt and sfl0042.lst. Number and prefix must change together, or another
  // mail's files are read.
  const int number = sent ? record.senderSerial : record.itemNumber;
  view.attachmentStatus =
      ReadAttachmentList(dir, MakeItemPath(dir, mailbox, number, sent ? kPrefixSfl : kPrefixFil, kExtLst),
                         mailbox, view.attachments);
  // Runs whatever the attachment list gave; each part has its own status.
  view.bodyStatus =
      ShowBodyFile(dir, MakeItemPath(dir, mailbox, number, sent ? kPrefixSnd : kPrefixRcv, kExtTxt),
                   BodyScrambleKind(record), view.body);
  return view;
}

}  // namespace yoriai
