#pragma once
// The top-level windows of the features (chat, memo, boards, mail lists,
// calendar, messages). Each exists at most once: its handle lives in the
// AppContext slot of its feature, and a second request raises the open
// window instead of making another. Each is titled by its function and
// the program ("受信簿 - Yoriai"). Every feature window opens at its
// saved placement, paints the raised frame and saves its placement when
// it closes. The placement is the frame's rectangle, the normal one also
// when the window is closed minimized or maximized. Activating the received
// list, the messages or the bulletin board withdraws the desktop notice of
// what arrived there.
#include <QWidget>
#include <functional>

#include "ui/AppContext.h"

namespace yoriai::ui {

class FeatureWindow : public QWidget {
  Q_OBJECT
 public:
  // `section` names the placement section of the per-user settings file.
  FeatureWindow(Feature feature, const char* section, QSize creationSize);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  const Feature feature_;
  const char* section_;
  // The frame size the window opened with, until the window manager's
  // frame is known: it is added only when the window is shown, and the
  // window then shrinks so that its frame keeps this size.
  QSize placedFrame_;
};

// Who opens a window: the user, or the program by itself (the polling
// found mail, a message or an unread post).
enum class Opening { kByUser, kByItself };

// Whether the user works in the program now: one of its windows has the
// keyboard, and no dialog or menu of it is open (whose typing a window that
// opens by itself would take).
bool UserInProgram();

// Raises the feature's open window, or creates one with `create` and
// shows it. Returns the window (null when creation failed). A window that
// opens by itself while the user is not in the program is shown without
// taking the keyboard: a new one without activation, an open one raised
// unless it is minimized.
QWidget* OpenFeatureWindow(Feature feature, const std::function<QWidget*()>& create,
                           Opening opening = Opening::kByUser);

}  // namespace yoriai::ui
