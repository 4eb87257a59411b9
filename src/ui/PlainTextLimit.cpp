#include "ui/PlainTextLimit.h"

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
  for (qsizetype end = text.size(), length = 0; end > 0; end -= length) bytes += StoredBytesBefore(text, end, length);
  return bytes;
}

}  // namespace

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
