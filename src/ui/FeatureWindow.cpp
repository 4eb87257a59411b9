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
}

void FeatureWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawRaisedFrame(painter, rect(), 2);
}

void FeatureWindow::closeEvent(QCloseEvent* event) {
  // normalGeometry is the restored rectangle, also while minimized.
  const QRect inner = isMinimized() || isMaximized() ? normalGeometry() : geometry();
  const QRect frame(pos(), QSize(inner.width(), inner.height()));
  SavePlacement(App().UserProfile(), section_, isMinimized() ? inner : frame);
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
