#pragma once
// The one place where stored text meets the widgets' Unicode: Shift-JIS
// for what the files hold, the file system's bytes for paths of this
// machine (the network directory).
#include <QString>
#include <optional>
#include <string>

namespace yoriai::ui {

// Stored Shift-JIS to a widget's text; a damaged byte shows as U+FFFD.
QString FromSjis(const std::string& sjis);
// A widget's text to Shift-JIS; nullopt when it holds a character that
// Shift-JIS cannot hold.
std::optional<std::string> ToSjis(const QString& text);

// True for a C0 or C1 control character or DEL.
constexpr bool IsControlCharacter(QChar c) {
  return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}
// Stored one-line Shift-JIS text for a widget that shows it alone (an
// edit, a label): each control character shows as "〓".
QString FromSjisOneLine(const std::string& sjis);

// A path of this machine, kept in the file system's bytes (UTF-8 on Linux).
QString FromLocalPath(const std::string& path);
std::string ToLocalPath(const QString& text);

}  // namespace yoriai::ui
