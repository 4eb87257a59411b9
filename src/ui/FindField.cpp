/*
 * Each edit restarts a single-shot timer; when it runs out, Apply asks the matcher for rows and
 * sets the hidden state of every list row. Escape, Down and Enter call Apply directly, so the list
 * is current at once. Rows are only hidden, never removed or reordered.
 */
#include "ui/FindField.h"

#include <QKeyEvent>
#include <QShortcut>

#include "ui/WindowHelpers.h"

namespace yoriai::ui {

namespace {
constexpr int kTypingPauseMs = 200;
}

FindField::FindField(QWidget* window, QListWidget* list, Matches matches)
    : QLineEdit(window), list_(list), matches_(std::move(matches)) {
  SetControlId(this, kFindField);
  setPlaceholderText(QString::fromUtf8("検索 (Ctrl+F)"));
  setAccessibleName(QString::fromUtf8("検索"));
  setClearButtonEnabled(true);
  typing_.setSingleShot(true);
  typing_.setInterval(kTypingPauseMs);
  connect(&typing_, &QTimer::timeout, this, &FindField::Apply);
  connect(this, &QLineEdit::textChanged, this, [this] { typing_.start(); });
  auto* find = new QShortcut(QKeySequence::Find, window);
  connect(find, &QShortcut::activated, this, [this] {
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
  });
}

void FindField::Apply() {
  // A direct call cancels the pending timeout, which would repeat the same search.
  typing_.stop();
  const QString typed = text().trimmed();
  // Blank text starts every row as shown and skips the matcher. With 3 rows and matches {1, 7}, 7
  // is dropped and row 1 alone stays visible.
  std::vector<bool> shown(size_t(list_->count()), typed.isEmpty());
  if (!typed.isEmpty()) {
    for (int row : matches_(typed.toStdString())) {
      if (row >= 0 && row < list_->count()) shown[size_t(row)] = true;
    }
  }
  for (int row = 0; row < list_->count(); ++row) list_->setRowHidden(row, !shown[size_t(row)]);
}

void FindField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
    clear();
    // clear() by itself only restarts the timer, so the rows would return late.
    Apply();
    return;
  }
  if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Apply();
    list_->setFocus(Qt::TabFocusReason);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace yoriai::ui
