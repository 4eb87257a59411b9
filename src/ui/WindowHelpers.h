#pragma once
// Small helpers every window and dialog uses: control ids, plain labels,
// centring, the OK and ｷｬﾝｾﾙ row, byte limits for edits and reading them
// as Shift-JIS, the wait cursor, the raised frame of feature windows, row
// heights, the saved placement of feature windows and the list editing of
// multiple-selection lists.
#include <QBoxLayout>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStyleOptionViewItem>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/Profile.h"

namespace yoriai::ui {

// Every control carries its id as its object name, so tests (and the
// windows themselves) find it by number.
void SetControlId(QWidget* control, int id);
template <typename T>
T* Control(const QWidget* parent, int id) {
  return parent->findChild<T*>(QString::number(id));
}

// Every label of the program: its text shown as plain text. A QLabel
// left to itself reads a text that looks like markup ("<b>社長</b>様から")
// as markup, and its texts are often names and titles others typed.
QLabel* PlainLabel(const QString& text, QWidget* parent = nullptr);
QLabel* PlainLabel(QWidget* parent = nullptr);
// A row of a form: a plain label naming `field` (its buddy), then `field`.
void AddFormRow(QFormLayout* form, const QString& label, QWidget* field);

// Moves the window, without resizing it, to the centre of its screen.
void CenterWindow(QWidget* window);

// Makes the window at least wide enough for the window manager to show its
// whole caption: the caption in the title font with room for the title
// bar's buttons on either side (many window managers centre the caption).
void FitCaption(QWidget* window);

// The row of "OK" (1, the default button) and "ｷｬﾝｾﾙ" (2) that ends a
// dialog, at its bottom right: OK calls the dialog's accept(), ｷｬﾝｾﾙ its
// reject() (ending it with 0).
QWidget* OkCancelRow(QDialog* dialog);

// The centred row under a form: the default button (1, `okText`) running
// `onOk`, and "ｷｬﾝｾﾙ" (`cancelId`) ending the dialog with 0 at once.
QHBoxLayout* CenteredOkCancelRow(QDialog* dialog, const QString& okText, int cancelId,
                                 std::function<void()> onOk);

// A button of a dialog's button column: control `id`, added to `column`,
// calling `action` when clicked; Enter presses only the dialog's default.
QPushButton* AddColumnButton(QWidget* dialog, QBoxLayout* column, int id, const QString& text,
                             std::function<void()> action);

// Tab goes through the controls in the order given, the first keeping its
// place; where the layout reads otherwise than the controls were made.
void ChainTabOrder(std::initializer_list<QWidget*> controls);

// Limits an edit to `maxBytes` bytes of Shift-JIS, the encoding its text is
// stored in. Typing into a full edit changes nothing; a paste is cut, at a
// character boundary, to what fits. A character Shift-JIS lacks counts two
// bytes and stays: EditSjis refuses it when the text is read.
void LimitEditText(QLineEdit* edit, int maxBytes);
// The same for a path of this machine, counted in the file system's bytes.
void LimitEditPath(QLineEdit* edit, int maxBytes);

// The edit's text in Shift-JIS. Every edit holds a one-line text
// (platform/OneLineText.h). When it holds a control character (pasted:
// C0, DEL or C1) or a character Shift-JIS lacks: shows
// kControlCharacterRefused or "保存できない文字が含まれています", brings the
// edit into view with the focus, its text kept for correcting, and returns
// nullopt.
std::optional<std::string> EditSjis(QLineEdit* edit);
// The texts of several edits, in order; nullopt after the message for the
// first that cannot be stored.
std::optional<std::vector<std::string>> EditSjis(std::initializer_list<QLineEdit*> edits);
inline constexpr char kCannotStore[] = "保存できない文字が含まれています";

// The wait cursor over the whole program while the object lives.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The fixed-pitch font of texts that line up in columns: half-width
// characters one cell wide and full-width ones two, as the stored
// Shift-JIS counts them; `base` gives the size.
QFont FixedPitchFont(const QFont& base);
// Gives the control that font.
void SetFixedFont(QWidget* control);

// Height for a row of controls: the font's height halved and times 3, at least 20.
int ControlRowHeight(const QWidget* control);

// The raised frame of feature windows: `width` white lines at the top and
// left, grey (128, 128, 128) at the bottom and right.
void DrawRaisedFrame(QPainter& painter, const QRect& client, int width);
// The style's focus frame around an owner-drawn list item that has the focus.
void DrawItemFocus(QPainter* painter, const QStyleOptionViewItem& option);

// A window's saved frame rectangle (left, top, right, bottom) in its
// section of the per-user settings file; defaults 0, 0, 400, 400.
QRect LoadPlacement(const Profile& perUser, const char* section);
void SavePlacement(const Profile& perUser, const char* section, const QRect& frame);
// Moves and sizes the window's frame to the placement; a left beyond the
// screen's right edge or a top below its bottom becomes 0; all four 0
// centres it.
void ApplyPlacement(QWidget* window, const QRect& placement);
// Sizes the window so that its frame has `frame` (as far as the window
// manager's frame is known yet).
void ResizeFrame(QWidget* window, QSize frame);
// The size the window manager's frame adds to the window (0 x 0 while it
// has no frame yet).
QSize FrameExtra(const QWidget* window);
// The frame rectangle of the window's normal state, also while it is
// minimized or maximized.
QRect NormalFrame(const QWidget* window);

// Runs `action` on the item the user chooses in the list: a double click
// on it, or Enter on the current item (never the dialog's default button
// then). `context` owns the connection.
void OnItemChosen(QListWidget* list, QObject* context, std::function<void(QListWidgetItem*)> action);

// Multiple-selection list editing.
void MoveSelectedLines(QListWidget* source, QListWidget* target);
void DeleteSelectedLines(QListWidget* list);
// With exactly one line selected: moves it one place (the first line up
// goes to the end, the last down to the top). Several: "複数選択はできません";
// none: "選択されてません".
void MoveLineUp(QListWidget* list);
void MoveLineDown(QListWidget* list);

}  // namespace yoriai::ui
