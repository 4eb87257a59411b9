#include "ui/FeatureWindow.h"

#include <QCloseEvent>
#include <QPainter>

#include "ui/WindowHelpers.h"

namespace yoriai::ui {

FeatureWindow::FeatureWindow(Feature feature, const char* section, QSize creationSize)
    : QWidget(nullptr, Qt::Window), section_(section) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(kCaption);
  resize(creationSize);
  App().Window(feature) = this;
  ApplyPlacement(this, LoadPlacement(App().UserProfile(), section_));
  placedFrame_ = frameGeometry().size();
}

bool FeatureWindow::event(QEvent* event) {
  const bool framed = event->type() == QEvent::Show || event->type() == QEvent::Move;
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

QWidget* OpenFeatureWindow(Feature feature, const std::function<QWidget*()>& create) {
  QPointer<QWidget>& slot = App().Window(feature);
  if (slot) {
    if (slot->isMinimized()) slot->showNormal();
    slot->raise();
    slot->activateWindow();
    return slot;
  }
  QWidget* window = create();
  if (!window) return nullptr;
  slot = window;
  window->show();
  return window;
}

}  // namespace yoriai::ui
