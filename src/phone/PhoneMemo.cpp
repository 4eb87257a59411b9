/*
 * Writes phone memos as specially marked mail records and reads them back for display.
 * DeliverPhoneMemo fills the record and leaves the writing to mail delivery, while PhoneMemoViewOf
 * undoes the same layout, so a change to an offset or to the scrambling must be made on both
 * sides. ShowListedPhoneMemo first finds the record again, because the list may have changed since
 * its line was made.
 */
#include "phone/PhoneMemo.h"

#include <array>

#include "mail/MailRecord.h"
#include "mail/Reading.h"
#include "platform/Cp932.h"
#include "store/RecordField.h"
#include "store/Scramble.h"
#include "users/UserRecord.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

// A plain cut at maxBytes could split a two-byte Shift-JIS character.
std::string Prefix(const std::string& sjis, size_t maxBytes) {
  return sjis.substr(0, SjisPrefixLength(sjis, maxBytes));
}

}  // namespace

int CallBackChoice(const ListRecord& rec) {
  const int choice = rec.raw[kCallBackOffset];
  return choice <= kCallBackMessage ? choice : kCallBackNone;
}

std::string PhoneNumber(const ListRecord& rec) {
  // The extra byte is the terminating NUL, which makes the field 21 bytes wide.
  return GetText(rec.raw, kPhoneNumberOffset, kPhoneNumberMax + 1);
}

DeliveryResult DeliverPhoneMemo(const SharedDir& dir, const MailSender& taker, const OutgoingPhoneMemo& memo,
                                const DateTime& callTime) {
  if (memo.recipients.empty()) {
    dir.prompt().ShowMessage(kNoRecipient, MessageIcon::kInformation);
    return {};
  }
  // Cut while still plain text: once scrambled, the bytes no longer show where characters begin.
  std::string caller = Prefix(memo.caller, kCallerMax);
  if (caller.empty()) {
    dir.prompt().ShowMessage(kNoCaller, MessageIcon::kInformation);
    return {};
  }
  ScrambleText(caller, kScrambleShift);
  ListRecord rec;
  rec.kind = kKindPhoneMemo;
  rec.flags = kMailFlagsNormal;
  rec.date = callTime;
  rec.title = caller;
  // Checked before narrowing to a byte; otherwise 257 would be stored as 1, a valid choice.
  rec.raw[kCallBackOffset] = uint8_t(memo.choice >= 0 && memo.choice <= kCallBackMessage ? memo.choice : 0);
  PutText(rec.raw, kPhoneNumberOffset, kPhoneNumberMax + 1, memo.number);
  return DeliverRecord(dir, taker, {memo.recipients, "", memo.message, {}, kMailFlagsNormal}, rec);
}

PhoneMemoView PhoneMemoViewOf(const SharedDir& dir, int user, const ListRecord& rec, bool sent) {
  // Time and message are shown as the mail view shows them.
  MailView mail = LoadMailView(dir, user, rec, sent);
  PhoneMemoView view;
  // Set even when the body could not be read; bodyStatus reports that separately.
  view.shown = true;
  view.timeLine = mail.timeLine;
  view.caller = rec.PlainTitle();
  view.choice = CallBackChoice(rec);
  view.number = PhoneNumber(rec);
  view.name = rec.name;
  view.body = mail.body;
  view.bodyStatus = mail.bodyStatus;
  return view;
}

PhoneMemoView ShowListedPhoneMemo(const SharedDir& dir, std::string_view owner, int index,
                                  const EntryIdentity& identity) {
  // Checked first because owner becomes part of a path and later goes to std::stoi, which throws
  // on text that is not a number.
  if (!IsUserNumberText(owner) || index < 0) return {};
  SharedFile f = dir.OpenShared(dir.MakeUserPath(owner, kReceivedListName), kOpenRead);
  if (!f.ok()) return {};
  ListRecord rec;
  // The index becomes a byte offset, widened to 64 bits before multiplying so that a large index
  // cannot overflow int.
  const bool found = FindListed(f, int64_t(index) * int64_t(kListRecordSize), identity, rec) >= 0;
  (void)dir.CloseShared(f);
  if (!found || rec.kind != kKindPhoneMemo || rec.Confidential()) return {};
  return PhoneMemoViewOf(dir, std::stoi(std::string(owner)), rec, false);
}

Status AddDemoPhoneMemo(const SharedDir& dir) {
  std::vector<UserRecord> users;
  if (Status s = ReadUserRegistry(dir, users); !s.ok()) return s;
  if (users.size() < 2) return Status::Ok();  // nobody to take a call for
  const OutgoingPhoneMemo memo{
      {{users[0].name, users[0].numberText, true}},
      ProgramTextSjis("山田商事 佐藤"),
      kCallBackPlease,
      "03-1234-5678",
      ProgramTextSjis("見積書の件でお電話がありました。\r\n本日中にお願いします。\r\n")};
  DateTime call = LocalDateTime(dir.env().Now());
  const MailSender taker{users[1].number, users[1].name};
  // Only the delivered flag is looked at, so a refusal and a failed write return the same status.
  return DeliverPhoneMemo(dir, taker, memo, call).delivered ? Status::Ok()
                                                            : Status::Fail(kDosGeneralFailure, "rcvlst.yra");
}

}  // namespace yoriai
