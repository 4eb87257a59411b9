// Dialog 981: a person's received phone memos, opened from the board.
#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "phone/PhoneMemo.h"
#include "phone/PhoneMemoList.h"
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

class PhoneMemoListDialog final : public QDialog {
 public:
  PhoneMemoListDialog(QWidget* board, const std::string& person)
      : QDialog(board), prompt_(this), person_(person) {
    setWindowTitle("Yoriai　電話メモ");
    list_ = new QListWidget(this);
    SetControlId(list_, kTelMemoList);
    list_->setAccessibleName("電話メモ");
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    SetTabStops(list_, kPhoneMemos.tabStops);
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
    (void)LoadListBox(owned, person_, kPhoneMemos, App().state.userNumber, lines);  // said already
    lines_.clear();
    for (ListLine& l : lines) {
      // The list shows the columns before the record index, its last one.
      (void)new QListWidgetItem(FromSjis(l.text.substr(0, l.text.rfind('\t'))), list_);
      lines_.push_back(std::move(l));
    }
  }

  void ShowSelected() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    // The memo is found again by what the line was made from, never by
    // what the line says: a caller's name is another user's text.
    const int row = list_->row(selected.front());
    if (row < 0 || size_t(row) >= lines_.size()) return;
    const ListLine& line = lines_[size_t(row)];
    fields_->Show(ShowListedPhoneMemo(App().net, person_, line.index, line.identity));
  }

  QtPrompt prompt_;
  const std::string person_;
  std::vector<ListLine> lines_;  // as loaded, one per row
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
