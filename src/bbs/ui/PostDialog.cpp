/*
 * Composes a new board post, or edits the body and attachments of one already stored. The
 * constructor builds and wires the widgets, then fills them when a post to change is given. The
 * path list, the title list and attachments_ run in parallel: one row number means the same
 * attachment in all three, so AddAttachment and Detach change them together. Store converts the
 * texts to Shift-JIS, passes them to AddPost or ChangePost and closes the dialog on success.
 */
#include "bbs/ui/PostDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "bbs/PostCounter.h"
#include "mail/ui/FileTitleDialog.h"
#include "platform/Cp932.h"
#include "store/ItemName.h"
#include "ui/AppContext.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"
#include "ui/PlainTextLimit.h"
#include "ui/QtText.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

QPushButton* IdButton(QWidget* parent, int id, const char* text) {
  auto* b = new QPushButton(text, parent);
  SetControlId(b, id);
  // Qt lets a focused auto-default button take over as the dialog's default. With this off, 登録
  // keeps that role wherever the focus is.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

PostDialog::PostDialog(QWidget* owner, const QString& boardTitle, std::string board,
                       std::optional<ListRecord> changed)
    : ComposeDialog(owner), board_(std::move(board)), changed_(std::move(changed)) {
  setWindowTitle("Yoriai　掲示板登録");
  auto* boardLabel = PlainLabel(boardTitle, this);
  SetControlId(boardLabel, kPostBoardTitle);
  title_ = new QLineEdit(this);
  SetControlId(title_, kPostTitle);
  LimitEditText(title_, int(kPostTitleMax));
  paths_ = new QListWidget(this);
  SetControlId(paths_, kPostAttachmentPaths);
  paths_->setAccessibleName("添付ファイルの場所");
  titles_ = new QListWidget(this);
  SetControlId(titles_, kPostAttachmentTitles);
  titles_->setAccessibleName("添付ファイル");
  titles_->hide();
  body_ = new QPlainTextEdit(this);
  SetControlId(body_, kPostBody);
  body_->setAccessibleName("本文");
  body_->setFont(FixedPitchFont(body_->font()));
  TabLeavesEditor(body_);

  auto* grid = new QGridLayout;
  grid->addWidget(boardLabel, 0, 0, 1, 3);
  auto* titleLabel = PlainLabel("表題", this);
  titleLabel->setBuddy(title_);
  grid->addWidget(titleLabel, 1, 0);
  grid->addWidget(title_, 1, 1, 1, 2);
  grid->addWidget(PlainLabel("添付", this), 2, 0, Qt::AlignTop);
  grid->addWidget(paths_, 2, 1);
  // Shares the grid cell of paths_. This works because one of the two lists is hidden while the
  // other is on view.
  grid->addWidget(titles_, 2, 1);
  auto* attachButtons = new QVBoxLayout;
  // Naming std::pair in the first element fixes the type that the other braced elements are
  // converted to.
  for (auto [id, text] : {std::pair{kPostAttach, "追加"}, {kPostDetach, "削除"}, {kPostSwitch, "切換"}}) {
    attachButtons->addWidget(IdButton(this, id, text));
  }
  attachButtons->addStretch();
  grid->addLayout(attachButtons, 2, 2);
  ChainTabOrder(
      {Control<QPushButton>(this, kPostSwitch), body_});  // the attachments' buttons before the body
  // Equal fixed heights keep the rest of the layout still when 切換 swaps the lists.
  paths_->setFixedHeight(4 * ControlRowHeight(title_));
  titles_->setFixedHeight(4 * ControlRowHeight(title_));
  auto* editButtons = new QHBoxLayout;
  for (auto [id, text] : {std::pair{kPostCut, "切取り"}, {kPostCopy, "コピー"}, {kPostPaste, "貼付"}}) {
    editButtons->addWidget(IdButton(this, id, text));
  }
  editButtons->addStretch();
  QPushButton* store = IdButton(this, kPostStore, "登録");
  store->setDefault(true);
  editButtons->addWidget(store);
  editButtons->addWidget(IdButton(this, kPostCancel, "取消"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(body_, 1);
  layout->addLayout(editButtons);
  resize(520, 420);

  // Finds the button by its control id, so the buttons must have been created and numbered before
  // this is called.
  auto on = [this](int id, auto slot) {
    connect(Control<QPushButton>(this, id), &QPushButton::clicked, this, slot);
  };
  on(kPostAttach, [this] { Attach(); });
  on(kPostDetach, [this] { Detach(); });
  on(kPostSwitch, [this] {
    // The next line reads the visibility set here, so exactly one list ends up on view. In the
    // reverse order, starting with the paths shown, both would be hidden.
    paths_->setVisible(!paths_->isVisible());
    titles_->setVisible(!paths_->isVisible());
  });
  on(kPostCut, [this] { body_->cut(); });
  on(kPostCopy, [this] { body_->copy(); });
  on(kPostPaste, [this] { body_->paste(); });
  on(kPostStore, [this] { Store(); });
  on(kPostCancel, [this] { done(0); });
  OnItemChosen(paths_, this, [this](QListWidgetItem* item) {
    ShowMessage(this, titles_->item(paths_->row(item))->text());
  });

  // Filling comes after the widgets are built, because AddAttachment writes to both lists.
  if (changed_) {
    title_->setText(FromSjisOneLine(changed_->PlainTitle()));
    // ChangePost takes no title, so an edit made here would have nowhere to go.
    title_->setReadOnly(true);
    BodyView view;
    (void)ShowBodyFile(App().net, MakeItemPath(App().net, board_, changed_->itemNumber, kPrefixBbs, kExtTxt),
                       changed_->flags, view);
    body_->setPlainText(FromSjisLines(view.text));
    std::optional<std::vector<ListedAttachment>> listed;  // none when it cannot be read
    (void)ReadAttachmentList(App().net,
                             MakeItemPath(App().net, board_, changed_->itemNumber, kPrefixFil, kExtLst),
                             board_, listed);
    for (const ListedAttachment& a : listed.value_or(std::vector<ListedAttachment>{})) {
      AddAttachment({SjisToUtf8Lossy(a.entry.sourcePath), a.entry.sourcePath, a.entry.title});
    }
  }
  CenterWindow(this);
}

// Appends one row to all three containers. An attachment without a title shows its source path
// instead, so the title list has no blank row for it.
void PostDialog::AddAttachment(const OutgoingAttachment& a) {
  attachments_.push_back(a);
  paths_->addItem(FromSjis(a.sourcePath));
  titles_->addItem(FromSjis(a.title.empty() ? a.sourcePath : a.title));
}

void PostDialog::Attach() {
  const QString file = GetOpenFile(this, "Yoriai　添付ファイル選択", "All (*.*);;Txt (*.txt)");
  if (file.isEmpty()) return;
  // The source path is kept in Shift-JIS. A file whose path cannot be converted is refused here,
  // before a title is asked for and before any list changes.
  auto source = ToSjis(file);
  if (!source) {
    ShowMessage(this, kCannotStore);
    return;
  }
  AddAttachment({ToLocalPath(file), *source, RunFileTitleDialog(this, file)});
}

// Takes the row from the list on view and removes it from all three containers. With three
// attachments and row 1 selected, the old row 2 becomes row 1 everywhere. takeItem gives up
// ownership of the item, hence the delete; a row below 0 means nothing is selected.
void PostDialog::Detach() {
  QListWidget* shown = paths_->isVisible() ? paths_ : titles_;
  const int row = shown->currentRow();
  if (row < 0) return;
  delete paths_->takeItem(row);
  delete titles_->takeItem(row);
  attachments_.erase(attachments_.begin() + row);
}

// Both texts must convert before anything is written; if either fails, the dialog stays open. It
// also stays open when storing fails, so the typed text and the attachments are kept for another
// try.
void PostDialog::Store() {
  auto title = EditSjis(title_);
  if (!title) return;
  auto body = PlainTextSjis(body_);
  if (!body) return;
  WaitCursor wait;
  const SharedDir& net = App().net;
  bool stored = false;
  if (changed_) {
    stored = yoriai::ChangePost(net, board_, EntryIdentity::Of(*changed_), *body, attachments_).ok();
  } else {
    const Poster me{App().state.userNumber, App().state.userName};
    int serial = 0;
    stored = AddPost(net, board_, me, {*title, *body, attachments_}, serial).ok();
  }
  if (stored) done(1);
}

int RunPostDialog(QWidget* owner, const QString& boardTitle, const std::string& board,
                  const std::optional<ListRecord>& changed) {
  PostDialog dialog(owner, boardTitle, board, changed);
  return dialog.exec();
}

}  // namespace yoriai::ui
