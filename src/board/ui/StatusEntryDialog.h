#pragma once
// The status entry (dialog 310): one person's destination, return time,
// planned arrival and departure for one day.
#include <QDate>
#include <QWidget>
#include <string>

namespace yoriai::ui {

// The person whose status the dialog edits (Shift-JIS name, "%03d").
struct StatusTarget {
  std::string name;
  std::string numberText;
};

// Runs the dialog for `target` on `day`. 1 when OK was pressed (the status
// was saved or the save error was shown), 0 when cancelled. With OK,
// `destination` receives the destination entered.
int RunStatusEntryDialog(QWidget* owner, const StatusTarget& target, QDate day,
                         std::string* destination = nullptr);

// The status entry of the current user for today, as the launcher and the
// right-click action open it; when it ends with OK and a destination, the
// destination sound plays.
int EnterOwnStatus(QWidget* owner);

// The status entry of registered user `userNumber` (the calendar passes the
// current user) for `day`.
int OpenStatusEntry(QWidget* owner, int userNumber, QDate day);

// The destination sound of the per-user settings (DestWave, DestWaveFile),
// for a status the user entered for himself with `destination`.
void PlayDestinationSound(const std::string& destination);

}  // namespace yoriai::ui
