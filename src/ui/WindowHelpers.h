#pragma once
// Small helpers every window and dialog uses: centring, control ids, byte
// limits for edits, the raised frame of feature windows, row heights, the
// saved placement of feature windows and the list editing of
// multiple-selection lists.
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>

#include "platform/Profile.h"

namespace yoriai::ui {

// Every control carries its id as its object name, so tests (and the
// windows themselves) find it by number.
void SetControlId(QWidget* control, int id);
template <typename T>
T* Control(const QWidget* parent, int id) {
  return parent->findChild<T*>(QString::number(id));
}

// Moves the window, without resizing it, to the centre of its screen.
void CenterWindow(QWidget* window);

// Limits an edit to `maxBytes` Shift-JIS bytes; typing or pasting more is
// cut at a character boundary, and characters Shift-JIS lacks are refused.
void LimitEditText(QLineEdit* edit, int maxBytes);

// Height for a row of controls: the font's height halved and times 3, at least 20.
int ControlRowHeight(const QWidget* control);

// The raised frame of feature windows: `width` white lines at the top and
// left, grey (128, 128, 128) at the bottom and right.
void DrawRaisedFrame(QPainter& painter, const QRect& client, int width);

// A window's saved rectangle (left, top, right, bottom) in its section of
// the per-user settings file; defaults 0, 0, 400, 400.
QRect LoadPlacement(const Profile& perUser, const char* section);
void SavePlacement(const Profile& perUser, const char* section, const QRect& frame);
// Moves and sizes the window to the placement; a left beyond the screen's
// right edge or a top below its bottom becomes 0; all four 0 centres it.
void ApplyPlacement(QWidget* window, const QRect& placement);

// Multiple-selection list editing.
void MoveSelectedLines(QListWidget* source, QListWidget* target);
void DeleteSelectedLines(QListWidget* list);
// With exactly one line selected: moves it one place (the first line up
// goes to the end, the last down to the top). Several: "複数選択はできません";
// none: "選択されてません".
void MoveLineUp(QListWidget* list);
void MoveLineDown(QListWidget* list);

}  // namespace yoriai::ui
