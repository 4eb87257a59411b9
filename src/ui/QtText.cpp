#include "ui/QtText.h"

#include "platform/Cp932.h"

namespace yoriai::ui {

QString FromSjis(const std::string& sjis) { return QString::fromStdString(SjisToUtf8Lossy(sjis)); }

std::optional<std::string> ToSjis(const QString& text) { return Utf8ToSjis(text.toStdString()); }

}  // namespace yoriai::ui
