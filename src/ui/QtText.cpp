/*
 * Stored text passes through UTF-8 on its way to and from QString, while paths use QFile's name
 * encoding.
 */
#include "ui/QtText.h"

#include <QFile>

#include "platform/Cp932.h"
#include "platform/OneLineText.h"

namespace yoriai::ui {

QString FromSjis(const std::string& sjis) { return QString::fromStdString(SjisToUtf8Lossy(sjis)); }

// Marking works on the Shift-JIS bytes, so it comes before decoding.
QString FromSjisOneLine(const std::string& sjis) { return FromSjis(MarkControlCharacters(sjis)); }

std::optional<std::string> ToSjis(const QString& text) { return Utf8ToSjis(text.toStdString()); }

QString FromLocalPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToLocalPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace yoriai::ui
