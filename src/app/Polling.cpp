/*
 * Decides which checks are due and turns what they find into poll results. PollCountdowns only
 * counts; the check functions ask the shared directory, and Answer maps status and finding onto a
 * PollResult, to which a sound may be added. CheckMailbox looks for both mailbox files or for
 * neither, depending on the kept stat, and blanks the answer that was not due.
 */
#include "app/Polling.h"

#include "bbs/BbsSettings.h"
#include "bbs/UnreadPosts.h"
#include "calendar/ReminderSettings.h"
#include "calendar/ScheduleReminder.h"
#include "mail/MailSettings.h"
#include "mail/NewMailFlag.h"
#include "message/MessageFile.h"
#include "message/MessageSettings.h"
#include "settings/LocalSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"

namespace yoriai {
namespace {

constexpr char kMailMark[] = " \x83\x81\x81\x5b\x83\x8b";  // " メール" in Shift-JIS

// Checks a counter at 0 unless its interval is 0, then advances it.
bool Advance(int& counter, int interval) {
  const bool due = counter == 0 && interval != 0;
  // With interval 3 the counter goes 0, 1, 2, 0, so ticks 1 and 4 are due. Interval 0 parks it at
  // 1: if the interval then becomes 5, the check runs at the fifth tick from there, not at once.
  counter = interval != 0 ? (counter + 1) % interval : 1;
  return due;
}

// What a room's answer means for the poll: found, or the lost drive.
PollResult Answer(const Status& s, bool found) {
  PollResult r;
  // An error other than the lost drive leaves the result empty, so it looks like nothing found and
  // a later check asks again.
  r.found = s.ok() && found;
  if (s.dos == kDosInvalidDrive) {
    r.driveLost = true;
    r.lostPath = s.path;
  }
  return r;
}

}  // namespace

// Starting at 1 with an interval of 60, the counter is back at 0 after 59 ticks, and the first
// board check falls on tick 60.
PollCountdowns::PollCountdowns(int bbsCheck) : board_(bbsCheck == 0 ? 1 : 0) {}

PollCountdowns::Due PollCountdowns::Tick(const Settings& settings) {
  Due due;
  due.board = Advance(board_, settings.Int(setting::kBbsCheckSec));
  due.mail = Advance(mail_, settings.Int(setting::kMailCheckSec));
  due.message = Advance(message_, settings.Int(setting::kMsgCheckSec));
  return due;
}

PollResult CheckNewMail(const SharedDir& net, const AppState& app, NoticeGate* gate) {
  bool waiting = false;
  const Status s = LookForNewMail(net, app.userNumberText, waiting);
  PollResult r = Answer(s, waiting);
  if (!r.found) return r;
  // A sender writing the flag right now keeps it; the next check sees it.
  auto take = [&] { (void)TakeNewMailFlag(net, app.userNumberText); };
  if (!gate) {
    take();
  } else if (!gate->Consume(take)) {
    return PollResult{};
  }
  r.sound = SettingSound(UserProfile(net, app), setting::kMailWave.key, setting::kMailWaveFile.key);
  return r;
}

PollResult CheckNewMessage(const SharedDir& net, const AppState& app) {
  bool waiting = false;
  const Status s = LookForMessages(net, app.userNumberText, waiting);
  return Answer(s, waiting);
}

MailboxFindings CheckMailbox(const SharedDir& net, const AppState& app, bool mail, bool message,
                             NoticeGate* gate, StatWatch& quiet) {
  MailboxFindings f;
  if (quiet.Unchanged(net, net.MakeNetPath(app.userNumberText))) return f;
  // A check not due is asked too, taking nothing, to know whether the
  // mailbox is quiet; its answer is not told.
  if (mail) {
    f.mail = CheckNewMail(net, app, gate);
  } else {
    bool flag = false;
    const Status s = LookForNewMail(net, app.userNumberText, flag);
    f.mail = Answer(s, flag);
  }
  f.message = CheckNewMessage(net, app);
  // Worked out before the answers not due are blanked. If a mail flag seen while only messages
  // were due did not count, the stat would be kept and the next mail check would return early
  // without reporting it.
  const bool nothing = !f.mail.found && !f.mail.driveLost && !f.message.found && !f.message.driveLost;
  if (nothing) quiet.Keep();
  if (!mail) f.mail = PollResult{};
  if (!message) f.message = PollResult{};
  return f;
}

PollResult CheckBulletinBoard(const SharedDir& net, const AppState& app) {
  bool unread = false;
  const Status s = LookForUnreadPosts(net, app.userNumber, unread);
  PollResult r = Answer(s, unread);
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
  // The reminder setting is read from `app` at each call. No status comes back here, so a lost
  // drive is not reported by this check.
  const auto due = TakeDueReminders(net, UserProfile(net, app), app.userNumberText,
                                    app.settings.Int(setting::kReminder), now);
  r.found = !due.empty();
  r.notice = ReminderNotice(due);
  return r;
}

}  // namespace yoriai
