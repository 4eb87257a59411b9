#pragma once
// Dialling a number shown in a window (the phone memo's and the memo pad's
// 電話 buttons) through the modem of this machine's local settings.
#include <QWidget>
#include <string>

#include "phone/ModemDial.h"

namespace yoriai::ui {

// `sjisNumber` as the window holds it (Shift-JIS bytes). The messages are
// message boxes owned by `owner`; the wait cursor shows while the port is
// opened and set up, and the box asking to pick up the handset keeps the
// modem off-hook until it is confirmed.
DialResult DialFromWindow(QWidget* owner, const std::string& sjisNumber);

}  // namespace yoriai::ui
