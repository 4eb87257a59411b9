/*
 * Lets one process claim a session bus name and another call a method on it. Registering the name
 * is the claim, and a caller learns from the reply whether a copy is there. Both sides build the
 * name from the settings name, so they meet only when given the same string. Built without D-Bus,
 * both functions just return false.
 */
#include "app/ui/RunningCopy.h"

#include <QCryptographicHash>

#ifdef YORIAI_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#endif

namespace yoriai::ui {
namespace {

#ifdef YORIAI_HAVE_DBUS
constexpr char kInterface[] = YORIAI_APP_ID ".RunningCopy";
constexpr char kPath[] = "/RunningCopy";
constexpr char kRaise[] = "Raise";
constexpr int kAnswerMs = 3000;

// A bus name stands for one settings file: its name as a digest, since a
// file name may hold what a bus name may not.
QString ServiceName(const QString& settingsName) {
  // The first 32 of the 64 hex digits keep the name short; the letters before them matter, as no
  // part of a bus name may begin with a digit.
  const QByteArray digest =
      QCryptographicHash::hash(settingsName.toUtf8(), QCryptographicHash::Sha256).toHex();
  return QStringLiteral(YORIAI_APP_ID ".Copy_") + QString::fromLatin1(digest.left(32));
}

// Answers the one method, without a meta-object of its own.
class FrontRequests final : public QDBusVirtualObject {
 public:
  FrontRequests(std::function<void()> bringToFront, QObject* parent)
      : QDBusVirtualObject(parent), bringToFront_(std::move(bringToFront)) {}

  QString introspect(const QString&) const override {
    return QStringLiteral("<interface name=\"%1\"><method name=\"%2\"/></interface>").arg(kInterface, kRaise);
  }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != kInterface || message.member() != kRaise) return false;
    // Replies before the callback runs, so the caller's wait does not depend on how long that
    // takes.
    connection.send(message.createReply());
    bringToFront_();
    return true;
  }

 private:
  std::function<void()> bringToFront_;
};
#endif

}  // namespace

bool OfferRunningCopy(const QString& settingsName, QObject* owner, std::function<void()> bringToFront) {
#ifdef YORIAI_HAVE_DBUS
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  const QString service = ServiceName(settingsName);
  // Fails at once when another process holds the name, without queueing for it.
  if (!bus.registerService(service)) return false;
  auto* requests = new FrontRequests(std::move(bringToFront), owner);
  if (!bus.registerVirtualObject(kPath, requests)) {
    delete requests;
    // Gives the name back, or later starts would call a copy that cannot answer.
    bus.unregisterService(service);
    return false;
  }
  // The owner deletes its child, which ends the offer; the name is captured by value because this
  // function has returned by then.
  QObject::connect(requests, &QObject::destroyed, [service] {
    QDBusConnection::sessionBus().unregisterObject(kPath);
    QDBusConnection::sessionBus().unregisterService(service);
  });
  return true;
#else
  (void)settingsName, (void)owner, (void)bringToFront;
  return false;
#endif
}

bool RaiseRunningCopy(const QString& settingsName) {
#ifdef YORIAI_HAVE_DBUS
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(ServiceName(settingsName), kPath, kInterface, kRaise);
  // Blocks for up to 3000 ms; an unclaimed name or a timeout comes back as an error message, hence
  // false.
  return bus.call(call, QDBus::Block, kAnswerMs).type() == QDBusMessage::ReplyMessage;
#else
  (void)settingsName;
  return false;
#endif
}

}  // namespace yoriai::ui
