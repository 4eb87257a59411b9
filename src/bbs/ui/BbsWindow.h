#pragma once
// The bulletin-board window (YraBbs): the board combo, the posts of the
// chosen board newest first with the reader's unread marks, the post on
// display with its attachments, and the commands on it. At most one
// exists; the main window's command, the launcher and the polling open it
// or bring it to the front. Placement section "Bbs".
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bbs/Posts.h"
#include "ui/FeatureWindow.h"
#include "ui/FindField.h"

namespace yoriai::ui {

enum BbsWindowControl : int {
  kBbsBoards = 1191,
  kBbsBoardNumbers = 1192,
  kBbsPosts = 1148,
  kBbsAttachmentPaths = 1141,
  kBbsAttachmentTitles = 1144,
  kBbsStoredPaths = 1149,
  kBbsBody = 1138,
  kBbsEnd = 2,
  kBbsNew = 1155,
  kBbsChange = 1249,
  kBbsDelete = 1136,
  kBbsCopyOut = 1142,
  kBbsOpen = 107,
  kBbsSwitch = 1147,
  kBbsPrint = 1197,
  kBbsCopy = 1174,
  kBbsUnread = 109,
  kBbsReadCheck = 1193,
  kBbsMail = 1256,  // the mail dialog to the poster of the post on display, its title "RE:..."
};

class BbsWindow : public FeatureWindow {
  Q_OBJECT
 public:
  BbsWindow();

  // Lists the posts of the chosen board; disables the commands on a post.
  void LoadPosts();
  // Shows the post of the selected row and marks it read.
  void ShowPost();
  const std::string& BoardDirectory() const { return boardDir_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPushButton* AddButton(int id, const char* text);
  QPushButton* Button(int id) const { return buttons_.at(id); }
  void FillBoards();
  void ChooseBoard(int index);
  void ClearAttachments();
  void ShowAttachments(const std::vector<ListedAttachment>& list);
  void SelectAttachment(int row);
  const ListedAttachment* SelectedAttachment() const;
  void NextUnread();
  void NewPost();
  void ChangePost();
  void DeletePost();
  void MailPoster();
  void CopyOut();
  void OpenSelected();
  void SwitchAttachmentList();
  void PlaceChildren();

  QComboBox* boards_;
  QComboBox* boardNumbers_;
  QListWidget* posts_;
  QListWidget* paths_;
  QListWidget* titles_;
  QListWidget* stored_;
  QPlainTextEdit* body_;
  FindField* find_;
  std::map<int, QPushButton*> buttons_;
  std::string boardDir_ = "bbs";
  QString boardTitle_;
  std::vector<ListLine> lines_;
  std::optional<ListRecord> shown_;
  std::vector<ListedAttachment> attachments_;
};

// Raises the open bulletin-board window or opens one (OpenFeatureWindow).
QWidget* OpenBulletinBoard(Opening opening = Opening::kByUser);

}  // namespace yoriai::ui
