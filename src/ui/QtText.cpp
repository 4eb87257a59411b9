#include "ui/QtText.h"

#include <QFile>

#include "platform/Cp932.h"

namespace yoriai::ui {

QString FromSjis(const std::string& sjis) { return QString::fromStdString(SjisToUtf8Lossy(sjis)); }

std::optional<std::string> ToSjis(const QString& text) { return Utf8ToSjis(text.toStdString()); }

QString FromLocalPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToLocalPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace yoriai::ui
