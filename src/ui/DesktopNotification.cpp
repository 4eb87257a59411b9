#include "ui/DesktopNotification.h"

#include <QCoreApplication>
#include <QPointer>

#ifdef YORIAI_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>
#endif

#include "ui/MessageBox.h"

namespace yoriai::ui {
namespace {

NotificationHook& Hook() {
  static NotificationHook hook;
  return hook;
}

void ShowInTray(QSystemTrayIcon* tray, const QString& summary, const QString& body) {
  if (tray && tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable()) tray->showMessage(summary, body);
}

}  // namespace

void SetNotificationHook(NotificationHook hook) { Hook() = std::move(hook); }

void NotifyDesktop(QSystemTrayIcon* tray, const QString& summary, const QString& body) {
  if (Hook()) return Hook()(summary, body);
#ifdef YORIAI_HAVE_DBUS
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                       "org.freedesktop.Notifications", "Notify");
    call << QString(kCaption) << uint(0) << QString("yoriai") << summary << body << QStringList() << QVariantMap()
         << int(-1);
    // The answer comes later; a bus without the service falls back to the tray.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [tray = QPointer<QSystemTrayIcon>(tray), summary, body](QDBusPendingCallWatcher* done) {
                       if (done->isError()) ShowInTray(tray, summary, body);
                       done->deleteLater();
                     });
    return;
  }
#endif
  ShowInTray(tray, summary, body);
}

}  // namespace yoriai::ui
