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

// `onClick`, when given, runs on the window thread when the user clicks the
// notice (the service's default action, or the tray balloon).
void NotifyDesktop(QSystemTrayIcon* tray, const QString& summary, const QString& body,
                   std::function<void()> onClick = {});

// When set (tests), notices go to the hook instead of the desktop; the hook
// may click them.
using NotificationHook =
    std::function<void(const QString& summary, const QString& body, const std::function<void()>& onClick)>;
void SetNotificationHook(NotificationHook hook);

}  // namespace yoriai::ui
