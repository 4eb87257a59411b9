#pragma once
// The find field of a list window: Ctrl+F puts the keyboard into it, and
// as the user types, the list shows only the lines that hold the text
// (the others are hidden, so every line keeps its row and the window's
// buttons act on the lines as before). Escape empties it and shows every
// line again.
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <functional>
#include <vector>

namespace yoriai::ui {

inline constexpr int kFindField = 1300;

class FindField final : public QLineEdit {
  Q_OBJECT
 public:
  // `matches` gives the rows of `list` that hold a typed text (UTF-8).
  using Matches = std::function<std::vector<int>(const std::string& utf8)>;
  FindField(QWidget* window, QListWidget* list, Matches matches);

  // Hides the rows that do not hold the text now typed; after the window
  // filled its list again.
  void Apply();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QListWidget* list_;
  Matches matches_;
  QTimer typing_;  // the search waits for a pause in the typing
};

}  // namespace yoriai::ui
