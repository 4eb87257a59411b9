#pragma once
// Multi-line edits whose text is stored as Shift-JIS with its lines ended
// CR LF: the byte limit while typing, the stored form of the text, and
// the Tab key that leaves them.
#include <QPlainTextEdit>
#include <optional>
#include <string>

namespace yoriai::ui {

// Keeps the edit within `maxBytes` bytes as stored, a line break counting
// the two bytes of CR LF and a character Shift-JIS lacks two: what a change
// inserts beyond the limit is taken away again, so a paste is cut to what
// fits and a typed character that does not fit is refused.
void LimitPlainText(QPlainTextEdit* edit, int maxBytes);

// The edit's text as stored. When it holds a character Shift-JIS lacks:
// shows "保存できない文字が含まれています" with the focus in the edit and
// returns nullopt.
std::optional<std::string> PlainTextSjis(QPlainTextEdit* edit);

// Tab and Shift+Tab move the focus on from the edit, as they do from every
// other control; Ctrl+Tab types a tab.
void TabLeavesEditor(QPlainTextEdit* edit);

// Stored text (Shift-JIS, CR LF) for a multi-line widget.
QString FromSjisLines(const std::string& sjis);

}  // namespace yoriai::ui
