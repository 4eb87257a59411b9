#pragma once
// A notice on the desktop for something that arrived while the main window
// is minimized or hidden in the tray: the desktop's notification service
// (freedesktop Notifications on the session bus) where there is one, else
// the tray icon's balloon where a tray exists, else nothing. Never waits
// for the bus and never fails without one.
#include <QString>
#include <QSystemTrayIcon>
#include <functional>

namespace yoriai::ui {

void NotifyDesktop(QSystemTrayIcon* tray, const QString& summary, const QString& body);

// When set (tests), notices go to the hook instead of the desktop.
using NotificationHook = std::function<void(const QString& summary, const QString& body)>;
void SetNotificationHook(NotificationHook hook);

}  // namespace yoriai::ui
