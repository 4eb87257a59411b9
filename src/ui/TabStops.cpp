/*
 * Draws and measures tab-separated list lines as columns. SetTabStops gives the list a delegate
 * that turns the dialog units into pixels once, at construction, so the list needs its final font
 * by then. Painting and size hints both take their positions from ColumnOffsets, which keeps the
 * reported width in step with what is drawn.
 */
#include "ui/TabStops.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace yoriai::ui {
namespace {

class TabStopDelegate final : public QStyledItemDelegate {
 public:
  TabStopDelegate(QListWidget* list, std::span<const int> dialogUnits) : QStyledItemDelegate(list) {
    for (int units : dialogUnits) stops_.push_back(DialogUnitsToPixels(list, units));
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStringList columns = opt.text.split('\t');
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    // With the text emptied, the style draws the rest of the item, such as its background and
    // selection; the columns go on top below.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(
        opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                          opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const std::vector<int> offsets = ColumnOffsets(columns, stops_, opt.fontMetrics);
    for (int i = 0; i < columns.size(); ++i) {
      painter->drawText(area.adjusted(offsets[size_t(i)], 0, 0, 0),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, columns[i]);
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStringList columns = opt.text.split('\t');
    // Splitting gives at least one column, even for an empty text, so back() has an element in
    // both lists.
    const int end = ColumnOffsets(columns, stops_, opt.fontMetrics).back() +
                    opt.fontMetrics.horizontalAdvance(columns.back());
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(end + 2 * opt.fontMetrics.averageCharWidth());
    return size;
  }

 private:
  std::vector<int> stops_;
};

}  // namespace

std::vector<int> ColumnOffsets(const QStringList& columns, std::span<const int> stopPixels,
                               const QFontMetrics& fm) {
  std::vector<int> offsets;
  int x = 0;
  for (const QString& column : columns) {
    if (!offsets.empty()) {
      // The stop must lie beyond x: with stops 40 and 80, text ending at 40 or at 50 puts the next
      // column at 80.
      const auto stop = std::find_if(stopPixels.begin(), stopPixels.end(), [x](int s) { return s > x; });
      x = stop != stopPixels.end() ? *stop : x + std::max(1, fm.averageCharWidth());
    }
    offsets.push_back(x);
    x += fm.horizontalAdvance(column);
  }
  return offsets;
}

int DialogUnitsToPixels(const QWidget* widget, int dialogUnits) {
  static const QString kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // The width of 52 letters over 26 is twice the average; adding 1 and halving rounds it. A width
  // of 364 gives 14, then 7, so 40 units are 70 pixels.
  const int base = (widget->fontMetrics().horizontalAdvance(kLetters) / 26 + 1) / 2;
  return dialogUnits * base / 4;
}

void SetTabStops(QListWidget* list, std::span<const int> dialogUnits) {
  // A view does not own its delegate; the list deletes this one as its parent.
  list->setItemDelegate(new TabStopDelegate(list, dialogUnits));
}

}  // namespace yoriai::ui
