#include "ui/TabStops.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <vector>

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
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                      opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text));
    int x = 0;
    for (int i = 0; i < columns.size(); ++i) {
      if (i > 0) x = NextStop(x);
      painter->drawText(area.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        columns[i]);
      x += opt.fontMetrics.horizontalAdvance(columns[i]);
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStringList columns = opt.text.split('\t');
    int x = 0;
    for (int i = 0; i < columns.size(); ++i) {
      if (i > 0) x = NextStop(x);
      x += opt.fontMetrics.horizontalAdvance(columns[i]);
    }
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(x + 2 * opt.fontMetrics.averageCharWidth());
    return size;
  }

 private:
  // The first stop right of x; past the last one, x plus one character.
  int NextStop(int x) const {
    for (int stop : stops_) {
      if (stop > x) return stop;
    }
    return x + std::max(1, static_cast<QListWidget*>(parent())->fontMetrics().averageCharWidth());
  }

  std::vector<int> stops_;
};

}  // namespace

int DialogUnitsToPixels(const QWidget* widget, int dialogUnits) {
  static const QString kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const int base = (widget->fontMetrics().horizontalAdvance(kLetters) / 26 + 1) / 2;
  return dialogUnits * base / 4;
}

void SetTabStops(QListWidget* list, std::span<const int> dialogUnits) {
  list->setItemDelegate(new TabStopDelegate(list, dialogUnits));
}

}  // namespace yoriai::ui
