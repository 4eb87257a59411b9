// Dialog 981: a person's received phone memos, opened from the board.
#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>

#include "phone/PhoneMemo.h"
#include "phone/ui/PhoneMemoDialogs.h"
#include "phone/ui/PhoneMemoFields.h"
#include "store/ListFile.h"
#include "ui/AppContext.h"
#include "ui/OwnedNet.h"
#include "ui/QtPrompt.h"
#include "ui/QtText.h"
#include "ui/TabStops.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

// The record index a line of list type 7 ends with, after its fourth tab;
// -1 when the line has none.
int64_t RecordIndex(const std::string& line) {
  const size_t at = ColumnStart(line, 4);
  int index = -1;
  if (at >= line.size() || std::from_chars(line.data() + at, line.data() + line.size(), index).ec != std::errc{}) {
    return -1;
  }
  return index;
}

class PhoneMemoListDialog final : public QDialog {
 public:
  PhoneMemoListDialog(QWidget* board, const std::string& person)
      : QDialog(board), prompt_(this), person_(person) {
    setWindowTitle("Yoriai　電話メモ");
    list_ = new QListWidget(this);
    SetControlId(list_, kTelMemoList);
    list_->setAccessibleName("電話メモ");
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    SetTabStops(list_, ListTabStops(kListPhoneMemos));
    fields_ = new PhoneMemoFields(this, false);
    auto* close = new QPushButton("終了", this);
    SetControlId(close, kTelClose);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] { done(0); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(close);
    buttons->addStretch();

    auto* outer = new QHBoxLayout(this);
    outer->addWidget(list_, 1);
    outer->addWidget(fields_, 1);
    outer->addLayout(buttons);
    list_->setMinimumWidth(ControlRowHeight(list_) * 22);
    Load();
    // The selected memo, not the current one: a list that takes the focus
    // makes its first line current without selecting it.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { ShowSelected(); });
    FitCaption(this);
    adjustSize();
    CenterWindow(this);
  }

 private:
  void Load() {
    const SharedDir owned = NetOwnedBy(prompt_);
    std::vector<ListLine> lines;
    (void)LoadListBox(owned, person_, kListPhoneMemos, App().state.userNumber, lines);  // said already
    for (const ListLine& l : lines) {
      // The record index stays with the line; the list shows the columns before it.
      const std::string shown = l.text.substr(0, ColumnStart(l.text, 4) - 1);
      auto* item = new QListWidgetItem(FromSjis(shown), list_);
      item->setData(Qt::UserRole, QByteArray::fromStdString(l.text));
    }
  }

  void ShowSelected() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    QListWidgetItem* item = selected.front();
    const int64_t index = RecordIndex(item->data(Qt::UserRole).toByteArray().toStdString());
    if (index < 0) return;
    fields_->Show(ShowPhoneMemo(App().net, person_, index * int64_t(kListRecordSize)));
  }

  QtPrompt prompt_;
  const std::string person_;
  QListWidget* list_;
  PhoneMemoFields* fields_;
};

}  // namespace

int RunPhoneMemoListDialog(QWidget* board, const std::string& personNumberText) {
  PhoneMemoListDialog dialog(board, personNumberText);
  (void)dialog.exec();
  return 0;
}

}  // namespace yoriai::ui
