#pragma once
// The running copy for one settings file on the session bus: the copy that
// runs offers itself under a name made from its settings file, and a
// second start that may not run beside it asks that copy to come to the
// front instead of ending unseen.
#include <QObject>
#include <QString>
#include <functional>

namespace yoriai::ui {

// Offers this copy for `settingsName` for as long as `owner` lives; each
// request runs `bringToFront`. False where there is no session bus or
// another copy has the name already.
bool OfferRunningCopy(const QString& settingsName, QObject* owner, std::function<void()> bringToFront);

// Asks the copy that runs for `settingsName` to come to the front; false
// when no copy answered.
bool RaiseRunningCopy(const QString& settingsName);

}  // namespace yoriai::ui
