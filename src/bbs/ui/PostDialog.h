#pragma once
// The posting dialog (970, "Yoriai　掲示板登録"): title, attachments and
// body of a new post, or the body and attachments of an own post being
// changed (its title read-only). Ends with 1 after the post was stored,
// 0 when cancelled.
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <optional>
#include <string>
#include <vector>

#include "bbs/Posts.h"
#include "ui/ComposeDialog.h"

namespace yoriai::ui {

enum PostDialogControl : int {
  kPostBoardTitle = 1191,
  kPostTitle = 1148,
  kPostAttachmentPaths = 1141,
  kPostAttachmentTitles = 1144,
  kPostAttach = 1142,
  kPostDetach = 1143,
  kPostSwitch = 1147,
  kPostBody = 1138,
  kPostCut = 1175,
  kPostCopy = 1174,
  kPostPaste = 1173,
  kPostStore = 1,
  kPostCancel = 1116,
};

class PostDialog : public ComposeDialog {
  Q_OBJECT
 public:
  // `changed`: the own post to change; none for a new post.
  PostDialog(QWidget* owner, const QString& boardTitle, std::string board, std::optional<ListRecord> changed);

 private:
  void AddAttachment(const OutgoingAttachment& a);
  void Attach();
  void Detach();
  void Store();

  std::string board_;
  std::optional<ListRecord> changed_;
  QLineEdit* title_;
  QListWidget* paths_;
  QListWidget* titles_;
  QPlainTextEdit* body_;
  std::vector<OutgoingAttachment> attachments_;
};

// Runs the dialog; 1 when a post was stored or changed.
int RunPostDialog(QWidget* owner, const QString& boardTitle, const std::string& board,
                  const std::optional<ListRecord>& changed);

// The read check (107, "Yoriai　掲示板管理") of post `serial`: every user
// with the time of his first reading or "未読".
int RunReadCheckDialog(QWidget* owner, const std::string& board, int serial);

}  // namespace yoriai::ui
