#include "ui/QtText.h"

#include <QFile>

#include "platform/Cp932.h"

namespace yoriai::ui {

QString FromSjis(const std::string& sjis) { return QString::fromStdString(SjisToUtf8Lossy(sjis)); }

std::optional<std::string> ToSjis(const QString& text) { return Utf8ToSjis(text.toStdString()); }

QString FromSjisLines(const std::string& sjis) {
  return FromSjis(sjis).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::optional<std::string> ToSjisLines(const QString& text) {
  QString lines = text;
  return ToSjis(
      lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\n', QStringLiteral("\r\n")));
}

QString FromLocalPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToLocalPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace yoriai::ui
