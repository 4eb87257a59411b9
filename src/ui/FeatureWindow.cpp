/*
 * Keeps one window per feature through the QPointer slots of AppContext. OpenFeatureWindow either
 * brings the slot's window forward or creates and shows one; closing a FeatureWindow saves its
 * placement and deletes it, which empties the slot for the next request. Between the two, event()
 * corrects the size once the frame is known and withdraws notices on activation.
 */
#include "ui/FeatureWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>

#include "ui/DesktopNotification.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

// By the window's function first, so the taskbar's entries tell them apart.
QString Title(Feature feature) {
  static constexpr const char* kFunctions[] = {"チャット", "メモ",   "掲示板",     "行先掲示板",
                                               "受信簿",   "送信簿", "カレンダー", "メッセージ"};
  // Titles are found by enum position: a feature added without one fails to compile, but a changed
  // order is not noticed.
  static_assert(std::size(kFunctions) == size_t(Feature::kCount));
  return QString::fromUtf8(kFunctions[size_t(feature)]) + " - " + kCaption;
}

}  // namespace

FeatureWindow::FeatureWindow(Feature feature, const char* section, QSize creationSize)
    : QWidget(nullptr, Qt::Window), feature_(feature), section_(section) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Title(feature));
  resize(creationSize);
  App().Window(feature) = this;
  ApplyPlacement(this, LoadPlacement(App().UserProfile(), section_));
  placedFrame_ = frameGeometry().size();
}

bool FeatureWindow::event(QEvent* event) {
  // The user has the list of what a notice told of before him: it is seen.
  if (event->type() == QEvent::WindowActivate) {
    if (feature_ == Feature::kRcvList) WithdrawNotice(NoticeKind::kMail);
    if (feature_ == Feature::kMsg) WithdrawNotice(NoticeKind::kMessage);
    if (feature_ == Feature::kBbs) WithdrawNotice(NoticeKind::kBoard);
  }
  const bool framed = event->type() == QEvent::Show || event->type() == QEvent::Move;
  // Acts once: clearing placedFrame_ makes it invalid, so later moves leave the user's own size
  // alone. Until the frame has a size, each show or move tries again.
  if (framed && placedFrame_.isValid() && windowState() == Qt::WindowNoState && !FrameExtra(this).isNull()) {
    ResizeFrame(this, placedFrame_);
    placedFrame_ = QSize();
  }
  return QWidget::event(event);
}

void FeatureWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawRaisedFrame(painter, rect(), 2);
}

void FeatureWindow::closeEvent(QCloseEvent* event) {
  SavePlacement(App().UserProfile(), section_, NormalFrame(this));
  event->accept();
}

bool UserInProgram() {
  return QApplication::activeWindow() && !QApplication::activeModalWidget() &&
         !QApplication::activePopupWidget();
}

QWidget* OpenFeatureWindow(Feature feature, const std::function<QWidget*()>& create, Opening opening) {
  QPointer<QWidget>& slot = App().Window(feature);
  const bool quietly = opening == Opening::kByItself && !UserInProgram();
  if (slot && quietly) {
    // Raised without activateWindow, and left alone when minimized.
    if (!slot->isMinimized()) slot->raise();
    return slot;
  }
  if (slot) {
    if (slot->isMinimized()) slot->showNormal();
    slot->raise();
    slot->activateWindow();
    return slot;
  }
  QWidget* window = create();
  if (!window) return nullptr;
  // `create` may return any QWidget, so the slot is set here as well as in FeatureWindow's
  // constructor.
  slot = window;
  // Must be set before show(), which is when Qt reads it.
  window->setAttribute(Qt::WA_ShowWithoutActivating, quietly);
  window->show();
  window->setAttribute(Qt::WA_ShowWithoutActivating, false);  // the user's later restores activate it
  return window;
}

}  // namespace yoriai::ui
