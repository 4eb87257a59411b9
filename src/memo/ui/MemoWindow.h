#pragma once
// The memo pad window (YraMemo): the memo list on the left, the selected
// memo's title and text on the right, and the buttons 終了, 登録, 更新,
// 削除, 印刷 and 電話 at the right edge. At most one is open; its placement
// is kept in section "Memo".
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <vector>

#include "memo/MemoPad.h"
#include "ui/FeatureWindow.h"
#include "ui/FindField.h"

namespace yoriai::ui {

// Control ids of the memo window.
enum MemoControl : int {
  kMemoList = 1148,
  kMemoTitle = 1176,
  kMemoText = 1138,
  kMemoAdd = 1155,
  kMemoUpdate = 1249,
  kMemoDelete = 1136,
  kMemoClose = 2,
  kMemoPrint = 1197,
  kMemoDial = 1014,
};

// 電話 dials the text selected in the memo (Shift-JIS, empty when nothing
// is selected) through the modem of this machine (DialFromWindow, which
// checks the number first).
class MemoWindow : public FeatureWindow {
  Q_OBJECT
 public:
  MemoWindow();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Reload();
  void EnableSelected(bool enabled);
  void Select(int row);
  std::optional<ShownMemo> Shown() const;
  void Add();
  void Update();
  void Delete();
  void Dial();

  QListWidget* list_;
  FindField* find_;
  QLineEdit* title_;
  QPlainTextEdit* text_;
  QPushButton *add_, *update_, *delete_, *close_, *print_, *dial_;
  std::vector<ListLine> lines_;
};

// Command 120: raises the open memo window or opens one.
void OpenMemoWindow();

}  // namespace yoriai::ui
