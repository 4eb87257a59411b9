/*
 * Supplies the controls, text checks and frame handling that windows and dialogs share. Edits are
 * guarded in two steps: a validator bounds the byte length as the text changes, and EditSjis later
 * converts the text or sends the user back to it. Placements are frame rectangles stored with
 * right and bottom one past the last pixel; ApplyPlacement turns the frame's size into a client
 * size through ResizeFrame and FrameExtra. Helper objects such as validators and event filters are
 * children of the widget they serve and go away with it.
 */
#include "ui/WindowHelpers.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QValidator>
#include <algorithm>
#include <climits>

#include "platform/OneLineText.h"
#include "settings/SettingsKeys.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"

namespace yoriai::ui {
namespace {

QRect ScreenArea(const QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// Characters, not UTF-16 units: a surrogate pair is one character.
qsizetype CharLength(QStringView text, qsizetype at) {
  // A high surrogate that ends the text counts as one unit, so slicing by this length stays inside
  // the text.
  return text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
}

using ByteCount = int (*)(QStringView character);

int SjisBytes(QStringView character) {
  const auto sjis = ToSjis(character.toString());
  return sjis ? int(sjis->size()) : 2;
}

int PathBytes(QStringView character) { return int(ToLocalPath(character.toString()).size()); }

// Keeps an edit's text within a number of bytes. It compares each change
// with the text before it: what was inserted is cut to what fits, and a
// change that inserts nothing that fits is refused (the edit keeps its text).
class ByteLimit final : public QValidator {
 public:
  ByteLimit(QLineEdit* edit, int maxBytes, ByteCount count)
      : QValidator(edit), maxBytes_(maxBytes), count_(count), before_(edit->text()) {
    // validate() is given only the new text, so the text before it is kept here. textChanged also
    // comes when the program sets the text, which textEdited would miss.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
  }

  // Treats a change as one replaced stretch between an unchanged head and tail. With a limit of 5
  // single-byte characters, "abcd" becoming "abXYZcd" has a head of 2, a tail of 2 and room for 1:
  // the text becomes "abXcd" with the cursor at 3.
  State validate(QString& text, int& cursor) const override {
    // The unchanged head and tail, never splitting a surrogate pair.
    qsizetype head = 0;
    while (head < before_.size() && head < text.size() && before_[head] == text[head]) ++head;
    // Two different characters can share their first surrogate; that half then goes back to the
    // changed part.
    if (head > 0 && text[head - 1].isHighSurrogate()) --head;
    qsizetype tail = 0;
    // Leaving out the head keeps the two from overlapping: for "aa" becoming "aaa" the head is 2,
    // the tail 0 and the inserted text one "a".
    while (tail < before_.size() - head && tail < text.size() - head &&
           before_[before_.size() - 1 - tail] == text[text.size() - 1 - tail])
      ++tail;
    if (tail > 0 && text[text.size() - tail].isLowSurrogate()) --tail;

    const QStringView inserted = QStringView(text).sliced(head, text.size() - head - tail);
    const int removed = Bytes(QStringView(before_).sliced(head, before_.size() - head - tail));
    int room = maxBytes_ - Bytes(QStringView(text).first(head)) - Bytes(QStringView(text).last(tail));
    // Within the limit, or no longer than before (deleting from a text set
    // longer than the limit).
    const int allowed = std::max(room, removed);
    // The cap ends the count just past the limit, so a huge paste is not measured to its end.
    if (Bytes(inserted, allowed) <= allowed) return Acceptable;
    qsizetype fits = 0;
    while (fits < inserted.size()) {
      const qsizetype len = CharLength(inserted, fits);
      // The cut goes by room, not by allowed: in a text already over the limit room is negative,
      // so the first character ends the loop and the change is refused.
      room -= count_(inserted.sliced(fits, len));
      if (room < 0) break;
      fits += len;
    }
    if (fits == 0) return Invalid;
    text = text.first(head) + inserted.first(fits).toString() + text.last(tail);
    cursor = int(head + fits);
    return Acceptable;
  }

 private:
  // The bytes of `text`, counted no further than just beyond `cap`.
  int Bytes(QStringView text, int cap = INT_MAX) const {
    int bytes = 0;
    for (qsizetype i = 0, len = 0; i < text.size() && bytes <= cap; i += len) {
      len = CharLength(text, i);
      bytes += count_(text.sliced(i, len));
    }
    return bytes;
  }

  int maxBytes_;
  ByteCount count_;
  QString before_;
};

// Room for the caption: its width in the title font, bold as most window
// managers draw it, and three title-bar buttons on either side of it.
int CaptionWidth(const QWidget* window) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  // A title-bar button is taken to be as wide as the bar is high: at 24 pixels the caption gets
  // 168 besides its text.
  const int button = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + 7 * button;
}

// Enter on a list's current item chooses it.
class EnterChooses final : public QObject {
 public:
  EnterChooses(QListWidget* list, std::function<void(QListWidgetItem*)> action)
      : QObject(list), list_(list), action_(std::move(action)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (QListWidgetItem* item = list_->currentItem()) action_(item);
    // The key is swallowed even when there is no current item, so it does not go on to the dialog.
    return true;
  }

 private:
  QListWidget* list_;
  std::function<void(QListWidgetItem*)> action_;
};

void MoveLine(QListWidget* list, int step) {
  const auto selected = list->selectedItems();
  if (selected.size() > 1) return ShowMessage(list->window(), "複数選択はできません");
  if (selected.isEmpty()) return ShowMessage(list->window(), "選択されてません");
  const int count = list->count();
  const int from = list->row(selected.front());
  // Adding count keeps the remainder from going negative: of 5 lines, up from 0 gives (0 - 1 + 5)
  // % 5 = 4, and down from 4 gives 0.
  const int to = (from + step + count) % count;
  // takeItem hands the item over and insertItem gives it back to the list, so the same object
  // moves with all its data.
  QListWidgetItem* item = list->takeItem(from);
  list->insertItem(to, item);
  list->clearSelection();
  item->setSelected(true);
  list->setCurrentItem(item);
}

}  // namespace

void SetControlId(QWidget* control, int id) { control->setObjectName(QString::number(id)); }

QLabel* PlainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  // The format is set before the text, so the text is not first taken for markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  return label;
}

QLabel* PlainLabel(QWidget* parent) { return PlainLabel(QString(), parent); }

void AddFormRow(QFormLayout* form, const QString& label, QWidget* field) {
  QLabel* name = PlainLabel(label);
  // With a buddy, an "&" in the label marks a shortcut key that moves the focus to the field.
  name->setBuddy(field);
  form->addRow(name, field);
}

void CenterWindow(QWidget* window) {
  const QRect desk = ScreenArea(window);
  // The frame's size is used because move() places the frame: on a screen 1920 wide starting at 0,
  // a frame 800 wide goes to 560.
  const QSize size = window->frameSize();
  window->move(desk.left() + (desk.width() - size.width()) / 2,
               desk.top() + (desk.height() - size.height()) / 2);
}

// Measures the title and looks at the layout as they are now, so both must be set before the call.
// A layout other than a grid or a vertical box is left alone.
void FitCaption(QWidget* window) {
  const int width = CaptionWidth(window);
  if (auto* grid = qobject_cast<QGridLayout*>(window->layout())) {
    // The last column alone gets the whole width, which makes the grid at least that wide whatever
    // the other columns need.
    grid->setColumnMinimumWidth(grid->columnCount() - 1, width);
  } else if (auto* box = qobject_cast<QVBoxLayout*>(window->layout())) {
    // A strut limits the size across the box's direction, which for a vertical box is its width.
    box->addStrut(width);
  }
}

void ChainTabOrder(std::initializer_list<QWidget*> controls) {
  // Goes front to back, since each call puts the second control after the first: A, B, C are
  // linked as A to B, then B to C.
  for (auto it = controls.begin(); it + 1 < controls.end(); ++it) QWidget::setTabOrder(*it, *(it + 1));
}

QPushButton* AddColumnButton(QWidget* dialog, QBoxLayout* column, int id, const QString& text,
                             std::function<void()> action) {
  auto* button = new QPushButton(text, dialog);
  SetControlId(button, id);
  // Buttons in a QDialog are auto-default unless told otherwise, and the one with the focus would
  // take Enter.
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, dialog, std::move(action));
  column->addWidget(button);
  return button;
}

QWidget* OkCancelRow(QDialog* dialog) {
  auto* row = new QWidget(dialog);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch();
  auto* ok = new QPushButton("OK", row);
  SetControlId(ok, 1);
  ok->setDefault(true);
  auto* cancel = new QPushButton("ｷｬﾝｾﾙ", row);
  SetControlId(cancel, 2);
  // accept() and reject() are virtual, so a dialog that overrides them has its own version run.
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  layout->addWidget(ok);
  layout->addWidget(cancel);
  return row;
}

// The row and its buttons have no parent yet; they get one when the caller puts the row into the
// dialog's layout. OK only runs `onOk`, which has to end the dialog itself.
QHBoxLayout* CenteredOkCancelRow(QDialog* dialog, const QString& okText, int cancelId,
                                 std::function<void()> onOk) {
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(okText);
  SetControlId(ok, 1);
  ok->setDefault(true);
  auto* cancel = new QPushButton("ｷｬﾝｾﾙ");
  SetControlId(cancel, cancelId);
  QObject::connect(ok, &QPushButton::clicked, dialog, std::move(onOk));
  // done(0) ends the dialog without passing through reject(), unlike the button of OkCancelRow.
  QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(0); });
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addStretch();
  return row;
}

void LimitEditText(QLineEdit* edit, int maxBytes) {
  // The edit does not own its validator, so ByteLimit is made its child. It takes the edit's
  // present text as the starting point.
  edit->setValidator(new ByteLimit(edit, maxBytes, SjisBytes));
}
void LimitEditPath(QLineEdit* edit, int maxBytes) {
  edit->setValidator(new ByteLimit(edit, maxBytes, PathBytes));
}

std::optional<std::string> EditSjis(QLineEdit* edit) {
  const QString text = edit->text();
  // Checked before the conversion, so a text with both faults gets the message about control
  // characters.
  const bool control = std::any_of(text.begin(), text.end(), [](QChar c) { return IsControlCharacter(c); });
  if (!control) {
    if (auto sjis = ToSjis(text)) return sjis;
  }
  // Goes up through all the parents, so that with tabs inside tabs the right page is opened at
  // each level.
  for (QWidget* w = edit->parentWidget(); w; w = w->parentWidget()) {
    auto* tabs = qobject_cast<QTabWidget*>(w);
    for (int i = 0; tabs && i < tabs->count(); ++i) {
      if (tabs->widget(i)->isAncestorOf(edit)) tabs->setCurrentIndex(i);
    }
  }
  edit->setFocus();
  ShowMessage(edit->window(), control ? kControlCharacterRefused : kCannotStore);
  return std::nullopt;
}

std::optional<std::vector<std::string>> EditSjis(std::initializer_list<QLineEdit*> edits) {
  std::vector<std::string> texts;
  for (QLineEdit* edit : edits) {
    auto sjis = EditSjis(edit);
    if (!sjis) return std::nullopt;
    texts.push_back(std::move(*sjis));
  }
  return texts;
}

// Qt stacks override cursors, so these objects can be nested: each destructor takes off one
// cursor, and the wait cursor stays until the outermost ends.
WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

QFont FixedPitchFont(const QFont& base) {
  QFont font = base;
  font.setFamilies({QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("monospace")});
  // The hint guides the choice of a substitute when neither family is installed.
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

void SetFixedFont(QWidget* control) { control->setFont(FixedPitchFont(control->font())); }

int ControlRowHeight(const QWidget* control) {
  // Halving comes first and drops the odd pixel: a height of 17 gives 24, not 25, and 13 gives 18,
  // which is raised to 20.
  return std::max(20, QFontMetrics(control->font()).height() / 2 * 3);
}

void DrawItemFocus(QPainter* painter, const QStyleOptionViewItem& option) {
  if (!(option.state & QStyle::State_HasFocus)) return;
  QStyleOptionFocusRect focus;
  focus.initFrom(option.widget);
  // initFrom fills in the whole widget's rectangle, so the item's own must be set after it.
  focus.rect = option.rect;
  option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
}

void DrawRaisedFrame(QPainter& painter, const QRect& client, int width) {
  // right() and bottom() are the last pixels inside. The lines start from 0, so `client` must have
  // its origin at 0, 0.
  const int right = client.right(), bottom = client.bottom();
  for (int i = 0; i < width; ++i) {
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(i, bottom - i, i, i);
    painter.drawLine(i, i, right - i, i);
    // Grey comes after white, so the corners both colours share, bottom left and top right, end up
    // grey.
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.drawLine(i, bottom - i, right - i, bottom - i);
    painter.drawLine(right - i, bottom - i, right - i, i);
  }
}

QRect LoadPlacement(const Profile& perUser, const char* section) {
  using namespace setting;
  // One read serves all four values, so they come from the same state of the file.
  const ProfileText text = perUser.Read();
  auto get = [&](const IntSetting& key) { return text.GetInt(section, key.key, key.defaultValue); };
  const int left = get(kPlacementLeft), top = get(kPlacementTop);
  // QRect's corner form includes the second corner, hence the - 1: stored 0, 0, 400, 400 gives 400
  // x 400, and four zeros give an empty rectangle, which ApplyPlacement centres.
  return QRect(QPoint(left, top), QPoint(get(kPlacementRight) - 1, get(kPlacementBottom) - 1));
}

void SavePlacement(const Profile& perUser, const char* section, const QRect& frame) {
  using namespace setting;
  (void)perUser.Update([&](ProfileText& text) {
    text.Set(section, kPlacementLeft.key, std::to_string(frame.left()));
    text.Set(section, kPlacementTop.key, std::to_string(frame.top()));
    // QRect::right() would be one less than the edge LoadPlacement expects, and the window would
    // shrink by a pixel with each save and load.
    text.Set(section, kPlacementRight.key, std::to_string(frame.left() + frame.width()));
    text.Set(section, kPlacementBottom.key, std::to_string(frame.top() + frame.height()));
    return true;
  });
}

void ApplyPlacement(QWidget* window, const QRect& placement) {
  const int left = placement.left(), top = placement.top();
  const int right = placement.left() + placement.width(), bottom = placement.top() + placement.height();
  if (left == 0 && top == 0 && right == 0 && bottom == 0) return CenterWindow(window);
  const QRect desk = ScreenArea(window);
  ResizeFrame(window, QSize(right - left, bottom - top));
  // Just the far edges are checked; a negative left or top is kept. On a screen 1920 wide starting
  // at 0, right() is 1919, so a left of 1920 becomes 0.
  window->move(left > desk.right() ? 0 : left, top > desk.bottom() ? 0 : top);
}

void ResizeFrame(QWidget* window, QSize frame) {
  // A frame smaller than its own borders would give a negative client size, so at least 1 x 1 is
  // kept.
  window->resize((frame - FrameExtra(window)).expandedTo(QSize(1, 1)));
}

QSize FrameExtra(const QWidget* window) { return window->frameGeometry().size() - window->size(); }

QRect NormalFrame(const QWidget* window) {
  const QRect frame = window->frameGeometry(), client = window->geometry();
  // What the frame adds on each side now. normalGeometry() and geometry() both leave the frame
  // out, so these margins are put back around either.
  const QMargins extra(client.left() - frame.left(), client.top() - frame.top(),
                       frame.right() - client.right(), frame.bottom() - client.bottom());
  const bool resized = window->isMaximized() || window->isFullScreen();
  return (resized ? window->normalGeometry() : client).marginsAdded(extra);
}

void OnItemChosen(QListWidget* list, QObject* context, std::function<void(QListWidgetItem*)> action) {
  QObject::connect(list, &QListWidget::itemDoubleClicked, context, action);
  // The double-click connection ends with `context`, but the filter lives as long as the list; the
  // QPointer turns null when `context` is destroyed, and Enter then does nothing.
  list->installEventFilter(
      new EnterChooses(list, [context = QPointer<QObject>(context), action](QListWidgetItem* item) {
        if (context) action(item);
      }));
}

void MoveSelectedLines(QListWidget* source, QListWidget* target) {
  for (int i = 0; i < source->count(); ++i) {
    // Copies go to the end of the target in source order, and the originals are deleted only
    // afterwards, so the rows do not shift under this loop.
    if (source->item(i)->isSelected()) target->addItem(source->item(i)->clone());
  }
  DeleteSelectedLines(source);
}

void DeleteSelectedLines(QListWidget* list) {
  // Runs from the end, so taking a line out does not shift those still to be checked.
  for (int i = list->count() - 1; i >= 0; --i) {
    if (list->item(i)->isSelected()) delete list->takeItem(i);
  }
}

void MoveLineUp(QListWidget* list) { MoveLine(list, -1); }
void MoveLineDown(QListWidget* list) { MoveLine(list, +1); }

}  // namespace yoriai::ui
