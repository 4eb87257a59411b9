#include "app/Polling.h"

#include <array>
#include <cstdio>

#include "calendar/ScheduleReminder.h"
#include "settings/LocalSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "store/ListRecord.h"
#include "store/ReadBitmap.h"
#include "store/RecordField.h"

namespace yoriai {
namespace {

constexpr size_t kBoardNumberOffset = 36;
constexpr size_t kPostNumberOffset = 38;
constexpr char kMailMark[] = " \x83\x81\x81\x5b\x83\x8b";  // " メール" in Shift-JIS

// Checks a counter at 0 unless its interval is 0, then advances it.
bool Advance(int& counter, int interval) {
  const bool due = counter == 0 && interval != 0;
  counter = interval != 0 ? (counter + 1) % interval : 1;
  return due;
}

PollResult LostOrNothing(const Status& s) {
  PollResult r;
  if (s.dos == kDosInvalidDrive) {
    r.driveLost = true;
    r.lostPath = s.path;
  }
  return r;
}

// A mailbox file test; missing tells whether the drive went with it.
PollResult TestMailboxFile(const SharedDir& net, const AppState& app, const char* name) {
  const std::string path = net.MakeUserPath(app.userNumberText, name);
  Status s = net.Existence(path);
  if (!s.ok()) return LostOrNothing(s);
  PollResult r;
  r.found = true;
  return r;
}

std::string BoardDirectory(std::string_view boardName) {
  std::string dir = kBoardRoot;
  if (!boardName.empty()) dir.append("\\").append(boardName);
  return dir;
}

// Opens a file of whole list records for reading; missing, not whole
// records or a lost drive give no file; a lost drive is marked in `result`.
SharedFile OpenRecords(const SharedDir& net, const std::string& path, PollResult& result, int64_t& count) {
  SharedFile f = net.OpenShared(path, kOpenRead);
  if (!f.ok()) {
    result = LostOrNothing(f.status());
    return f;
  }
  const int64_t size = f.Size();
  if (size < 0 || size % int64_t(kListRecordSize) != 0) {
    (void)net.CloseShared(f);  // read-only: nothing to lose
    return SharedFile{};
  }
  count = size / int64_t(kListRecordSize);
  return f;
}

bool ReadRecord(const SharedDir& net, const SharedFile& f, int64_t index,
                std::array<uint8_t, kListRecordSize>& rec) {
  if (f.ReadAt(index * int64_t(kListRecordSize), rec) == int64_t(kListRecordSize)) return true;
  net.prompt().ShowMessage("ファイルの入力に失敗しました");
  return false;
}

}  // namespace

PollCountdowns::PollCountdowns(int bbsCheck) : board_(bbsCheck == 0 ? 1 : 0) {}

PollCountdowns::Due PollCountdowns::Tick(const Settings& settings) {
  Due due;
  due.board = Advance(board_, settings.bbsCheckSec);
  due.mail = Advance(mail_, settings.mailCheckSec);
  due.message = Advance(message_, settings.msgCheckSec);
  return due;
}

PollResult CheckNewMail(const SharedDir& net, const AppState& app, NoticeGate* gate) {
  PollResult r = TestMailboxFile(net, app, kMailFlagFileName);
  if (!r.found) return r;
  // A sender writing the flag right now keeps it; the next check sees it.
  auto take = [&] { (void)net.DeleteShared(net.MakeUserPath(app.userNumberText, kMailFlagFileName)); };
  if (!gate) {
    take();
  } else if (!gate->Consume(take)) {
    return PollResult{};
  }
  r.sound = SettingSound(UserProfile(net, app), setting::kMailWave.key, setting::kMailWaveFile.key);
  return r;
}

PollResult CheckNewMessage(const SharedDir& net, const AppState& app) {
  return TestMailboxFile(net, app, kMessageFileName);
}

PollResult CheckBoardUnread(const SharedDir& net, const AppState& app, std::string_view boardName) {
  const std::string dir = BoardDirectory(boardName);
  const ReadBitmap read = ReadBitmap::Load(net, dir, app.userNumber);
  PollResult r;
  int64_t count = 0;
  SharedFile f = OpenRecords(net, net.MakeUserPath(dir, kBoardListFileName), r, count);
  if (!f.ok()) return r;
  std::array<uint8_t, kListRecordSize> rec{};
  // Newest posts are last and the likeliest to be unread.
  for (int64_t i = count - 1; i >= 0; --i) {
    if (!ReadRecord(net, f, i, rec)) break;
    if (!read.IsRead(GetInt16(rec, kPostNumberOffset))) {
      r.found = true;
      break;
    }
  }
  (void)net.CloseShared(f);
  return r;
}

PollResult CheckBulletinBoard(const SharedDir& net, const AppState& app) {
  PollResult r = CheckBoardUnread(net, app, "");
  if (!r.found && !r.driveLost) {
    int64_t count = 0;
    SharedFile f = OpenRecords(net, net.MakeUserPath(kBoardRoot, kBoardTitleFileName), r, count);
    if (!f.ok()) return r;
    std::array<uint8_t, kListRecordSize> rec{};
    for (int64_t i = 0; i < count && !r.found && !r.driveLost; ++i) {
      if (!ReadRecord(net, f, i, rec)) break;
      char name[8];
      std::snprintf(name, sizeof name, "%03d", int(GetInt16(rec, kBoardNumberOffset)));
      r = CheckBoardUnread(net, app, name);
    }
    (void)net.CloseShared(f);
  }
  if (r.found) r.sound = SettingSound(UserProfile(net, app), "", setting::kMailWaveFile.key);
  return r;
}

std::string MainCaption(std::string_view titleSjis, bool newMailMark) {
  std::string caption = "Yoriai ";
  caption += titleSjis;
  if (newMailMark) caption += kMailMark;
  return caption;
}

PollResult CheckReminders(const SharedDir& net, const AppState& app, time_t now) {
  PollResult r;
  const auto due =
      TakeDueReminders(net, UserProfile(net, app), app.userNumberText, app.settings.reminder, now);
  r.found = !due.empty();
  r.notice = ReminderNotice(due);
  return r;
}

}  // namespace yoriai
