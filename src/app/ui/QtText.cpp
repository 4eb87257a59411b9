/*
 * Converts between Qt strings and Shift_JIS bytes by way of UTF-8.
 */
#include "app/ui/QtText.h"

#include "platform/Cp932.h"

namespace yoriai::ui {

QString FromSjis(const std::string& sjis) { return QString::fromStdString(SjisToUtf8Lossy(sjis)); }

std::optional<std::string> ToSjis(const QString& text) { return Utf8ToSjis(text.toStdString()); }

// Converts character by character, so one without a Shift_JIS form still counts, as 2 bytes: "aあ"
// gives 1 + 2 = 3.
int SjisLength(const QString& text) {
  int bytes = 0;
  for (QChar c : text) {
    if (auto s = Utf8ToSjis(QString(c).toStdString())) {
      bytes += int(s->size());
    } else {
      bytes += 2;
    }
  }
  return bytes;
}

}  // namespace yoriai::ui
