/*
 * Stores the sample memos of kDemoMemos for every registered user through AddMemo and stops at the
 * first one that fails.
 */
#include "memo/DemoMemos.h"

#include <vector>

#include "memo/MemoPad.h"
#include "platform/Cp932.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

struct DemoMemo {
  const char* title;
  const char* text;  // CR LF line ends, as the memo window stores them
};

constexpr DemoMemo kDemoMemos[] = {
    {"来週の会議の準備",
     "・資料を10部コピーする\r\n・会議室を予約する（第2会議室）\r\n・議事録の担当を決める"},
    {"取引先の電話番号", "山田商事　03-1234-5678\r\n丸山運送　045-987-6543"},
    {"買い物", ""},
};

}  // namespace

Status AddDemoMemos(const SharedDir& dir) {
  std::vector<UserRecord> users;
  if (Status s = ReadUserRegistry(dir, users); !s.ok()) return s;
  for (const UserRecord& u : users) {
    for (const DemoMemo& m : kDemoMemos) {
      // AddMemo refuses an empty title, so a title that cannot be converted ends in the failure
      // below. An empty text is accepted and stores only the record.
      const auto title = Utf8ToSjis(m.title).value_or("");
      int number = 0;
      if (!AddMemo(dir, MemoOwner{u.number, u.name}, title, Utf8ToSjis(m.text).value_or(""), number).ok()) {
        return Status::Fail(kDosGeneralFailure, dir.MakeUserPath(u.numberText, kMemoListName));
      }
    }
  }
  return Status::Ok();
}

}  // namespace yoriai
