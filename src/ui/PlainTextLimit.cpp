#include "ui/PlainTextLimit.h"

#include <QKeyEvent>
#include <QTextCursor>

#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

// Bytes of the character that ends at `end` (a surrogate pair is one).
int StoredBytesBefore(const QString& text, qsizetype end, qsizetype& length) {
  length = end >= 2 && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate() ? 2 : 1;
  const QString character = text.sliced(end - length, length);
  if (character == "\n") return 2;
  const auto sjis = ToSjis(character);
  return sjis ? int(sjis->size()) : 2;
}

int StoredBytes(const QString& text) {
  int bytes = 0;
  for (qsizetype end = text.size(), length = 0; end > 0; end -= length)
    bytes += StoredBytesBefore(text, end, length);
  return bytes;
}

// Ctrl+Tab types a tab into an edit whose Tab moves the focus; before a
// shortcut (a tab widget's next page) can take it.
class CtrlTabTypesTab final : public QObject {
 public:
  explicit CtrlTabTypesTab(QPlainTextEdit* edit) : QObject(edit), edit_(edit) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab || key->modifiers() != Qt::ControlModifier) return false;
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    if (!edit_->isReadOnly()) edit_->insertPlainText("\t");
    return true;
  }

 private:
  QPlainTextEdit* edit_;
};

}  // namespace

void TabLeavesEditor(QPlainTextEdit* edit) {
  edit->setTabChangesFocus(true);
  edit->installEventFilter(new CtrlTabTypesTab(edit));
}

void LimitPlainText(QPlainTextEdit* edit, int maxBytes) {
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxBytes] {
    const QString text = edit->toPlainText();
    int over = StoredBytes(text) - maxBytes;
    if (over <= 0) return;
    // What was just inserted ends at the cursor: take away from there.
    QTextCursor cursor = edit->textCursor();
    const qsizetype end = cursor.position();
    qsizetype start = end;
    for (qsizetype length = 0; start > 0 && over > 0; start -= length) {
      over -= StoredBytesBefore(text, start, length);
    }
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    edit->setTextCursor(cursor);
  });
}

std::optional<std::string> PlainTextSjis(QPlainTextEdit* edit) {
  QString text = edit->toPlainText();
  text.replace("\n", "\r\n");
  if (auto sjis = ToSjis(text)) return sjis;
  edit->setFocus();
  ShowMessage(edit->window(), kCannotStore);
  return std::nullopt;
}

QString FromSjisLines(const std::string& sjis) { return FromSjis(sjis).remove('\r'); }

}  // namespace yoriai::ui
