#include "ui/WindowHelpers.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "platform/Cp932.h"
#include "settings/SettingsKeys.h"

namespace yoriai::ui {
namespace {

QRect ScreenArea(const QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// The longest prefix of `text` that Shift-JIS holds within `maxBytes`.
QString CutToBytes(const QString& text, int maxBytes) {
  QString out;
  int bytes = 0;
  for (int i = 0; i < text.size();) {
    int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QString ch = text.mid(i, len);
    auto sjis = ToSjis(ch);
    if (!sjis || bytes + int(sjis->size()) > maxBytes) break;
    bytes += int(sjis->size());
    out += ch;
    i += len;
  }
  return out;
}

void MoveLine(QListWidget* list, int step) {
  const auto selected = list->selectedItems();
  if (selected.size() > 1) return ShowMessage(list->window(), "複数選択はできません");
  if (selected.isEmpty()) return ShowMessage(list->window(), "選択されてません");
  const int count = list->count();
  const int from = list->row(selected.front());
  const int to = (from + step + count) % count;
  QListWidgetItem* item = list->takeItem(from);
  list->insertItem(to, item);
  list->clearSelection();
  item->setSelected(true);
  list->setCurrentItem(item);
}

}  // namespace

void SetControlId(QWidget* control, int id) { control->setObjectName(QString::number(id)); }

void CenterWindow(QWidget* window) {
  const QRect desk = ScreenArea(window);
  const QSize size = window->frameSize();
  window->move(desk.left() + (desk.width() - size.width()) / 2, desk.top() + (desk.height() - size.height()) / 2);
}

void LimitEditText(QLineEdit* edit, int maxBytes) {
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, maxBytes](const QString& text) {
    QString cut = CutToBytes(text, maxBytes);
    if (cut != text) {
      int cursor = std::min<int>(edit->cursorPosition(), int(cut.size()));
      edit->setText(cut);
      edit->setCursorPosition(cursor);
    }
  });
}

int ControlRowHeight(const QWidget* control) {
  return std::max(20, QFontMetrics(control->font()).height() / 2 * 3);
}

void DrawRaisedFrame(QPainter& painter, const QRect& client, int width) {
  const int right = client.right(), bottom = client.bottom();
  for (int i = 0; i < width; ++i) {
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(i, bottom - i, i, i);
    painter.drawLine(i, i, right - i, i);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.drawLine(i, bottom - i, right - i, bottom - i);
    painter.drawLine(right - i, bottom - i, right - i, i);
  }
}

QRect LoadPlacement(const Profile& perUser, const char* section) {
  using namespace setting;
  const ProfileText text = perUser.Read();
  auto get = [&](const IntSetting& key) { return text.GetInt(section, key.key, key.defaultValue); };
  const int left = get(kPlacementLeft), top = get(kPlacementTop);
  return QRect(QPoint(left, top), QPoint(get(kPlacementRight) - 1, get(kPlacementBottom) - 1));
}

void SavePlacement(const Profile& perUser, const char* section, const QRect& frame) {
  using namespace setting;
  (void)perUser.Update([&](ProfileText& text) {
    text.Set(section, kPlacementLeft.key, std::to_string(frame.left()));
    text.Set(section, kPlacementTop.key, std::to_string(frame.top()));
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
  window->resize(std::max(1, right - left), std::max(1, bottom - top));
  window->move(left > desk.right() ? 0 : left, top > desk.bottom() ? 0 : top);
}

void MoveSelectedLines(QListWidget* source, QListWidget* target) {
  for (int i = 0; i < source->count(); ++i) {
    if (source->item(i)->isSelected()) target->addItem(source->item(i)->clone());
  }
  DeleteSelectedLines(source);
}

void DeleteSelectedLines(QListWidget* list) {
  for (int i = list->count() - 1; i >= 0; --i) {
    if (list->item(i)->isSelected()) delete list->takeItem(i);
  }
}

void MoveLineUp(QListWidget* list) { MoveLine(list, -1); }
void MoveLineDown(QListWidget* list) { MoveLine(list, +1); }

}  // namespace yoriai::ui
