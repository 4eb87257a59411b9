#pragma once
// A notice on the desktop for something that arrived while the main window
// is minimized or hidden in the tray: the desktop's notification service
// (freedesktop Notifications on the session bus) where there is one, else
// the tray icon's balloon where a tray exists, else nothing. Never waits
// for the bus and never fails without one.
//
// The body is another user's text (a name, a title, a message): it is sent
// as plain text, and escaped where the service reads markup in bodies, so
// it is shown as written and never formats or links anything.
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QVariantMap>
#include <functional>

namespace yoriai::ui {

// What a notice tells of; one notice of each kind is on the desktop at a
// time, the newest replacing the one before.
enum class NoticeKind { kMail, kMessage, kBoard, kReminder };

// The summary of a kind: "新着メール", "メッセージ", "掲示板", "Yoriai　予定".
QString NoticeSummary(NoticeKind kind);
// The hints sent with a notice: the desktop entry and, where the
// desktop notification standard names one, the category (email.arrived, im.received).
QVariantMap NoticeHints(NoticeKind kind);
// `text` as the body of a notice for a service with `capabilities`: as it
// stands, or with &, < and > escaped where the service offers body-markup.
QString NoticeBody(const QString& text, const QStringList& capabilities);

// `onClick`, when given, runs on the window thread when the user clicks the
// notice (the service's default action, or the tray balloon).
void NotifyDesktop(QSystemTrayIcon* tray, NoticeKind kind, const QString& body,
                   std::function<void()> onClick = {});
// Takes the notice of `kind` off the desktop, when the service showed one:
// its list has been opened, so it has been seen.
void WithdrawNotice(NoticeKind kind);

// When set (tests), notices go to the hook instead of the desktop; the hook
// may click them. `withdrawn` is told the summary of each withdrawal.
using NotificationHook =
    std::function<void(const QString& summary, const QString& body, const std::function<void()>& onClick)>;
void SetNotificationHook(NotificationHook hook, std::function<void(const QString& summary)> withdrawn = {});

}  // namespace yoriai::ui
