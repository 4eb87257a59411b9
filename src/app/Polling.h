#pragma once
// The main window's one-second poll: three countdowns (new mail, waiting
// instant messages, unread bulletin-board posts) decide at each tick which
// checks run, and each check asks the room it concerns (mail/NewMailFlag.h,
// message/MessageFile.h, bbs/UnreadPosts.h, calendar/ScheduleReminder.h).
// Everything here is display-free and safe to run away from the window
// thread on a SharedDir of its own.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "app/PollingWorker.h"
#include "settings/AppState.h"
#include "store/FilePresence.h"
#include "store/Profile.h"
#include "store/SharedDir.h"

namespace yoriai {

// The countdowns. A counter that is 0 at a tick runs its check at that
// tick; each tick then advances it modulo the current interval, so an
// interval of N runs the check at the first tick and every N ticks after,
// and a changed interval takes effect at the next tick. An interval of 0
// never checks.
class PollCountdowns {
 public:
  // `bbsCheck` 0 (per-user BbsCheck) makes the first board check wait a
  // full interval.
  explicit PollCountdowns(int bbsCheck);

  struct Due {
    bool board = false;
    bool mail = false;
    bool message = false;
  };
  // One tick against the intervals of `settings` (MailCheckSec,
  // MsgCheckSec, BbsCheckSec): which checks run now.
  Due Tick(const Settings& settings);

 private:
  int board_ = 0;
  int mail_ = 0;
  int message_ = 0;
};

// What one check found.
struct PollResult {
  bool found = false;
  // The network directory itself is gone (DOS error 15); `lostPath` is the
  // path whose test found that out.
  bool driveLost = false;
  std::string lostPath;
  // Shift-JIS name of the sound to play for the finding (PlaySetting).
  std::optional<std::string> sound;
  // Shift-JIS text of a desktop notice for the finding (reminders).
  std::string notice;
};

// The new-mail flag of app's user: found when it existed; it is deleted
// (a sender still holding it keeps it, and the next check sees it again)
// and the sound is PlaySetting(MailWave, MailWaveFile). Through a closed
// `gate` (the program is ending) the flag stays and nothing is found.
PollResult CheckNewMail(const SharedDir& net, const AppState& app, NoticeGate* gate = nullptr);
// Waiting instant messages of app's user; the file stays.
PollResult CheckNewMessage(const SharedDir& net, const AppState& app);

// The mailbox checks due at one tick (`mail`, `message`), answered from one
// stat of the mailbox directory while it is as `quiet` kept it: as it was
// when the flag and the message file were last both missing. While it
// stays so, with a time old enough to trust, nothing was made, renamed or
// removed in it, so neither arrived. Otherwise the checks run, and a look
// that finds neither file keeps the stat.
struct MailboxFindings {
  PollResult mail;
  PollResult message;
};
MailboxFindings CheckMailbox(const SharedDir& net, const AppState& app, bool mail, bool message,
                             NoticeGate* gate, StatWatch& quiet);
// Whether a bulletin board has a post app's user has not read
// (LookForUnreadPosts); then the sound is MailWaveFile whatever MailWave
// says.
PollResult CheckBulletinBoard(const SharedDir& net, const AppState& app);

// The reminders of app's user due at `now` (calendar/ScheduleReminder.h):
// found when there is one, with their notice.
PollResult CheckReminders(const SharedDir& net, const AppState& app, time_t now);

// The main window's caption in Shift-JIS: "Yoriai", a space and the title,
// with " メール" after it while new mail waits to be looked at.
std::string MainCaption(std::string_view titleSjis, bool newMailMark);

}  // namespace yoriai
