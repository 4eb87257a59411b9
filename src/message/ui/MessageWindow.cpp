/*
 * Shows the user's waiting messages in a read-only box and adds later ones below them.
 * TakeMessages does the fetching; it runs when the window is built, when it becomes active and
 * when ShowNewMessages finds it already open.
 */
#include "message/ui/MessageWindow.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTimer>

#include "message/MessageFile.h"
#include "ui/PlainTextLimit.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {

MessageWindow::MessageWindow() : FeatureWindow(Feature::kMsg, "Msg", QSize(400, 400)) {
  text_ = new QPlainTextEdit(this);
  SetControlId(text_, kMsgText);
  text_->setAccessibleName("メッセージ");
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette grey = text_->palette();
  grey.setColor(QPalette::Base, QColor(192, 192, 192));
  text_->setPalette(grey);
  end_ = new QPushButton("終了", this);
  SetControlId(end_, kMsgEnd);
  end_->setDefault(true);
  connect(end_, &QPushButton::clicked, this, &QWidget::close);
  TakeMessages();
  end_->setFocus();
}

QString MessageWindow::TakeMessages() {
  std::string taken;
  // The qualifier picks the free function; a bare TakeMessages would find this member and recurse.
  const Status s = yoriai::TakeMessages(App().net, App().state.userNumberText, taken);
  if (s.dos == kDosInvalidDrive) {
    // Deferred to the event loop because the constructor also gets here, before the window has
    // been shown.
    QTimer::singleShot(0, this, &QWidget::close);  // the network drive is gone
    return {};
  }
  const QString text = FromSjisLines(taken);
  if (!text.isEmpty()) {
    // insertPlainText writes at the cursor and replaces a selection, so the cursor goes to the end
    // first.
    text_->moveCursor(QTextCursor::End);
    text_->insertPlainText(text);
    text_->ensureCursorVisible();
  }
  return text;
}

void MessageWindow::resizeEvent(QResizeEvent* event) {
  FeatureWindow::resizeEvent(event);
  const int w = width(), h = height(), row = ControlRowHeight(end_);
  // At 400 x 400 with a row of 25, the text spans y 10 to 355 and the button 365 to 390.
  text_->setGeometry(10, 10, w - 20, h - row - 30);
  end_->setGeometry(w / 2 - row, h - row - 10, 2 * row, row);
}

void MessageWindow::changeEvent(QEvent* event) {
  FeatureWindow::changeEvent(event);
  // Qt sends ActivationChange on losing activation too; only the gain goes on.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  if (isMinimized()) showNormal();
  TakeMessages();
  end_->setFocus();
}

QString ShowNewMessages() {
  QPointer<QWidget>& slot = App().Window(Feature::kMsg);
  // Read before opening, since slot is a reference and may be filled by then.
  const bool open = slot;
  QWidget* window = OpenFeatureWindow(
      Feature::kMsg, [] { return new MessageWindow; }, Opening::kByItself);
  auto* messages = qobject_cast<MessageWindow*>(window);
  if (!messages) return {};
  // A new window took them as it was made; an open one takes them now, in
  // case the desktop does not hand it the focus.
  return open ? messages->TakeMessages() : messages->Text();
}

}  // namespace yoriai::ui
