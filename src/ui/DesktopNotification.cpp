/*
 * Tries three outlets for a notice in turn: the hook, the notification service on the session bus,
 * then the tray balloon. On the bus, NotifyDesktop goes through two asynchronous steps, first the
 * service's capabilities, then the Notify call, whose reply brings the notice's number. That
 * number is kept per kind in Shown(), where the next notice of the kind and WithdrawNotice find
 * it, and per click in NoticeClicks. The shared state is in function-local statics without a lock,
 * so calls belong on the window thread.
 */
#include "ui/DesktopNotification.h"

#include <QCoreApplication>
#include <QPointer>
#include <map>
#include <optional>

#ifdef YORIAI_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>
#endif

#include "ui/MessageBox.h"

namespace yoriai::ui {
namespace {

// An empty function tests false, which is how callers know that no hook is installed.
NotificationHook& Hook() {
  static NotificationHook hook;
  return hook;
}

std::function<void(const QString&)>& WithdrawHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

void ShowInTray(QSystemTrayIcon* tray, const QString& summary, const QString& body,
                const std::function<void()>& onClick) {
  // `tray` can also be null here because the icon was destroyed while a bus reply was pending.
  if (!tray || !tray->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable()) return;
  // The balloon's click belongs to the newest notice only.
  QObject::disconnect(tray, &QSystemTrayIcon::messageClicked, nullptr, nullptr);
  // Without `onClick` the disconnect above still counts: clicking this balloon must not run the
  // action of an earlier one.
  if (onClick) QObject::connect(tray, &QSystemTrayIcon::messageClicked, tray, onClick);
  tray->showMessage(summary, body);
}

#ifdef YORIAI_HAVE_DBUS
// Runs the click of the notice the service numbered `id` when the service
// reports its default action, then forgets it.
class NoticeClicks final : public QObject {
 public:
  // A child of the application object, so it must first be asked for while that object exists, and
  // not used after it is gone.
  static NoticeClicks& Instance() {
    static auto* clicks = new NoticeClicks(QCoreApplication::instance());
    return *clicks;
  }
  void Watch(uint id, std::function<void()> onClick) {
    if (!listening_) {
      // The result is kept, so a failed subscription is tried again at the next Watch. The slot is
      // matched by its text at run time: a change to OnAction's parameters must be made in SLOT
      // too.
      listening_ = QDBusConnection::sessionBus().connect(kService, kPath, kService, "ActionInvoked", this,
                                                         SLOT(OnAction(uint, QString)));
    }
    // A replacing notice keeps its number, so its click overwrites the earlier one.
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
    // The signal can name a notice that has no click here; such numbers and other action keys are
    // ignored.
    if (it == clicks_.end() || key != "default") return;
    // Moved out and erased before the call, so the click itself may post a notice and change the
    // map.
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

void SetNotificationHook(NotificationHook hook, std::function<void(const QString& summary)> withdrawn) {
  Hook() = std::move(hook);
  WithdrawHook() = std::move(withdrawn);
}

QString NoticeSummary(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::kMail:
      return "新着メール";
    case NoticeKind::kMessage:
      return "メッセージ";
    case NoticeKind::kBoard:
      return "掲示板";
    case NoticeKind::kReminder:
      return "Yoriai　予定";
  }
  // Reached only by a value outside the enumerators.
  return kCaption;
}

QVariantMap NoticeHints(NoticeKind kind) {
  // The entry the program is installed under, so the desktop shows its
  // icon and name and groups its notices.
  QVariantMap hints{{"desktop-entry", QStringLiteral(YORIAI_APP_ID)}};
  if (kind == NoticeKind::kMail) hints.insert("category", QString("email.arrived"));
  if (kind == NoticeKind::kMessage) hints.insert("category", QString("im.received"));
  return hints;
}

QString NoticeBody(const QString& text, const QStringList& capabilities) {
  return capabilities.contains("body-markup") ? text.toHtmlEscaped() : text;
}

#ifdef YORIAI_HAVE_DBUS
namespace {

constexpr char kNoticeService[] = "org.freedesktop.Notifications";
constexpr char kNoticePath[] = "/org/freedesktop/Notifications";

QDBusMessage NoticeCall(const char* method) {
  return QDBusMessage::createMethodCall(kNoticeService, kNoticePath, kNoticeService, method);
}

// The service's number of the notice of each kind on the desktop.
std::map<NoticeKind, uint>& Shown() {
  // Written by the reply to Notify and erased by WithdrawNotice. A notice the user dismisses keeps
  // its entry, as nothing here listens for that.
  static std::map<NoticeKind, uint> shown;
  return shown;
}

// Runs `then` with the service's capabilities, asked once and kept; a
// service that does not answer has none.
void WithCapabilities(QDBusConnection bus, std::function<void(const QStringList&)> then) {
  static std::optional<QStringList> known;
  // An empty optional means not yet answered, an empty list means answered with nothing, so a
  // failure is kept too. Once known, `then` runs before this returns; the first time it runs
  // later, from the event loop.
  if (known) return then(*known);
  auto* watcher =
      new QDBusPendingCallWatcher(bus.asyncCall(NoticeCall("GetCapabilities")), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [then = std::move(then)](QDBusPendingCallWatcher* done) {
                     const QDBusMessage reply = done->reply();
                     known = done->isError() || reply.arguments().isEmpty()
                                 ? QStringList()
                                 : reply.arguments().first().toStringList();
                     // Deferred, because this handler and the `then` it holds belong to the
                     // watcher and are still in use.
                     done->deleteLater();
                     then(*known);
                   });
}

}  // namespace
#endif

void NotifyDesktop(QSystemTrayIcon* tray, NoticeKind kind, const QString& body,
                   std::function<void()> onClick) {
  const QString summary = NoticeSummary(kind);
  if (Hook()) return Hook()(summary, body, onClick);
#ifdef YORIAI_HAVE_DBUS
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    // The tray is held by QPointer since it may be destroyed before either reply comes; it then
    // reads as null.
    WithCapabilities(bus, [bus, tray = QPointer<QSystemTrayIcon>(tray), kind, summary, body,
                           onClick](const QStringList& capabilities) mutable {
      QDBusMessage call = NoticeCall("Notify");
      // Actions are pairs of key and label; "default" is the key OnAction waits for.
      const QStringList actions = onClick ? QStringList{"default", "開く"} : QStringList();
      const auto replaced = Shown().find(kind);
      // Order and types must match the Notify signature, hence the explicit uint and int. If the
      // last mail notice was number 7, the next sends 7 and replaces it; 0 asks for a new one. The
      // -1 leaves the display time to the service.
      call << QString(kCaption) << (replaced == Shown().end() ? uint(0) : replaced->second)
           << QString("yoriai") << summary << NoticeBody(body, capabilities) << actions << NoticeHints(kind)
           << int(-1);
      // The answer comes later; a bus without the service falls back to the tray.
      auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
      QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                       [tray, kind, summary, body, onClick](QDBusPendingCallWatcher* done) {
                         const QDBusMessage reply = done->reply();
                         if (done->isError()) {
                           ShowInTray(tray, summary, body, onClick);
                         } else if (!reply.arguments().isEmpty()) {
                           const uint id = reply.arguments().first().toUInt();
                           Shown()[kind] = id;
                           if (onClick) NoticeClicks::Instance().Watch(id, onClick);
                         }
                         done->deleteLater();
                       });
    });
    // The reply handler does its own fallback, so going on to the tray here could show the notice
    // twice.
    return;
  }
#endif
  ShowInTray(tray, summary, body, onClick);
}

void WithdrawNotice(NoticeKind kind) {
  // With a hook installed the bus is left alone, even when no withdrawal hook was given.
  if (Hook()) {
    if (WithdrawHook()) WithdrawHook()(NoticeSummary(kind));
    return;
  }
#ifdef YORIAI_HAVE_DBUS
  const auto shown = Shown().find(kind);
  // Tray balloons are not recorded in Shown(), so they are not withdrawn.
  if (shown == Shown().end()) return;
  QDBusMessage call = NoticeCall("CloseNotification");
  call << shown->second;
  // Erased after its number is read, so the next notice of this kind starts anew with 0.
  Shown().erase(shown);
  QDBusConnection::sessionBus().asyncCall(call);  // nothing to wait for
#endif
}

}  // namespace yoriai::ui

#ifdef YORIAI_HAVE_DBUS
#include "DesktopNotification.moc"
#endif
