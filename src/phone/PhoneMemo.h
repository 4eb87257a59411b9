#pragma once
// The phone memo: a call taken for a colleague, delivered as a mail is
// (mail/Delivery.h) to each recipient's rcvlst.yra and the taker's
// sndlst.yra, with the same serials, body files and new-mail flag.
//
// Its record is the mail record (mail/MailRecord.h) with:
//   offset width field
//   1      1     kind 1
//   2      1     flags 2: the caller's name scrambled, never confidential
//   12     2     partner: received copy the taker, sent copy the recipient
//   14     22    name: likewise the taker's or the recipient's display name
//   40     18    the time the call was noted (the memo dialog opened),
//                the same in every copy
//   76     51    the caller's name, at most 50 bytes, scrambled
//   127    1     call-back choice: 0 none, 1 please call back, 2 will call
//                again, 3 has left a message
//   128    21    the number to call back, at most 20 bytes, as typed (not
//                scrambled), NUL-terminated
// The message is the body file (rcvnnnn.txt, sndnnnn.txt), scrambled, and
// is written only when it is not empty. A memo has no attachment list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mail/Delivery.h"
#include "store/BodyFile.h"
#include "store/ListRecord.h"
#include "store/SharedDir.h"

namespace yoriai {

inline constexpr char kNoCaller[] = "誰からの電話ですか";

constexpr size_t kCallerMax = 50;
constexpr size_t kCallBackOffset = 127;
constexpr size_t kPhoneNumberOffset = 128;
constexpr size_t kPhoneNumberMax = 20;

enum CallBack : int {
  kCallBackNone = 0,
  kCallBackPlease = 1,    // 電話をいただきたい
  kCallBackWillCall = 2,  // また電話します
  kCallBackMessage = 3,   // 伝言があります
};

// The call-back choice as stored; a damaged value outside 0 to 3 reads as 0.
int CallBackChoice(const ListRecord& rec);
std::string PhoneNumber(const ListRecord& rec);  // Shift-JIS as typed

struct OutgoingPhoneMemo {
  std::vector<RecipientEntry> recipients;  // the selected entries, in list order
  std::string caller;                      // Shift-JIS; only its first 50 bytes are sent
  int choice = kCallBackNone;
  std::string number;   // Shift-JIS; only its first 20 bytes are sent
  std::string message;  // Shift-JIS, the editor's text
};

// Refuses with kNoRecipient, then kNoCaller (said through the prompt),
// before writing anything. `callTime` is the time the memo was begun.
DeliveryResult DeliverPhoneMemo(const SharedDir& dir, const MailSender& taker, const OutgoingPhoneMemo& memo,
                                const DateTime& callTime);

// What the memo views show of one record.
struct PhoneMemoView {
  bool shown = false;    // false: no record was read; the view stays empty
  std::string timeLine;  // "%2d月%2d日 %2d時%2d分"
  std::string caller;    // unscrambled
  int choice = kCallBackNone;
  std::string number;
  std::string name;  // the name field: the taker, or in a sent copy the recipient
  BodyView body;
  Status bodyStatus;  // a body file that exists but could not be read
};

// The view of a record of `user`'s received list (`sent` false: message
// from rcvnnnn.txt by the received serial) or sent list (sndnnnn.txt by the
// sender serial).
PhoneMemoView PhoneMemoViewOf(const SharedDir& dir, int user, const ListRecord& rec, bool sent);

// The phone memo a line of `owner`'s phone-memo list was made from: the
// record at `index` when it still has the line's identity, else the one the
// list now holds with it, read under the shared lock. Shows nothing when no
// record has that identity any more, when the list cannot be read, or when
// the record found is not a phone memo or is confidential (a memo never is:
// such a record is a mail whose reader's password nobody asked).
PhoneMemoView ShowListedPhoneMemo(const SharedDir& dir, std::string_view owner, int index,
                                  const EntryIdentity& identity);

// The demo office's memo: a call for the first user taken by the second.
Status AddDemoPhoneMemo(const SharedDir& dir);

}  // namespace yoriai
