#include "ui/DesktopNotification.h"

#include <QCoreApplication>
#include <QPointer>
#include <map>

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

void ShowInTray(QSystemTrayIcon* tray, const QString& summary, const QString& body,
                const std::function<void()>& onClick) {
  if (!tray || !tray->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable()) return;
  // The balloon's click belongs to the newest notice only.
  QObject::disconnect(tray, &QSystemTrayIcon::messageClicked, nullptr, nullptr);
  if (onClick) QObject::connect(tray, &QSystemTrayIcon::messageClicked, tray, onClick);
  tray->showMessage(summary, body);
}

#ifdef YORIAI_HAVE_DBUS
// Runs the click of the notice the service numbered `id` when the service
// reports its default action, then forgets it.
class NoticeClicks final : public QObject {
 public:
  static NoticeClicks& Instance() {
    static auto* clicks = new NoticeClicks(QCoreApplication::instance());
    return *clicks;
  }
  void Watch(uint id, std::function<void()> onClick) {
    if (!listening_) {
      listening_ = QDBusConnection::sessionBus().connect(kService, kPath, kService, "ActionInvoked", this,
                                                        SLOT(OnAction(uint, QString)));
    }
    clicks_[id] = std::move(onClick);
  }

 private:
  static constexpr char kService[] = "org.freedesktop.Notifications";
  static constexpr char kPath[] = "/org/freedesktop/Notifications";
  using QObject::QObject;
  Q_OBJECT
 private slots:
  void OnAction(uint id, const QString& key) {
    auto it = clicks_.find(id);
    if (it == clicks_.end() || key != "default") return;
    std::function<void()> click = std::move(it->second);
    clicks_.erase(it);
    click();
  }

 private:
  bool listening_ = false;
  std::map<uint, std::function<void()>> clicks_;
};
#endif

}  // namespace

void SetNotificationHook(NotificationHook hook) { Hook() = std::move(hook); }

void NotifyDesktop(QSystemTrayIcon* tray, const QString& summary, const QString& body,
                   std::function<void()> onClick) {
  if (Hook()) return Hook()(summary, body, onClick);
#ifdef YORIAI_HAVE_DBUS
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                       "org.freedesktop.Notifications", "Notify");
    const QStringList actions = onClick ? QStringList{"default", "開く"} : QStringList();
    call << QString(kCaption) << uint(0) << QString("yoriai") << summary << body << actions << QVariantMap()
         << int(-1);
    // The answer comes later; a bus without the service falls back to the tray.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [tray = QPointer<QSystemTrayIcon>(tray), summary, body, onClick](QDBusPendingCallWatcher* done) {
                       const QDBusMessage reply = done->reply();
                       if (done->isError()) {
                         ShowInTray(tray, summary, body, onClick);
                       } else if (onClick && !reply.arguments().isEmpty()) {
                         NoticeClicks::Instance().Watch(reply.arguments().first().toUInt(), onClick);
                       }
                       done->deleteLater();
                     });
    return;
  }
#endif
  ShowInTray(tray, summary, body, onClick);
}

}  // namespace yoriai::ui

#ifdef YORIAI_HAVE_DBUS
#include "DesktopNotification.moc"
#endif
