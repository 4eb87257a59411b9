#pragma once
// The one place where stored Shift-JIS text meets the widgets' Unicode.
#include <QString>
#include <optional>
#include <string>

namespace yoriai::ui {

// Stored Shift-JIS to a widget's text; a damaged byte shows as U+FFFD.
QString FromSjis(const std::string& sjis);
// A widget's text to Shift-JIS; nullopt when it holds a character that
// Shift-JIS cannot hold.
std::optional<std::string> ToSjis(const QString& text);

}  // namespace yoriai::ui
