/*
 * Composes a mail and hands it to delivery. The dialog collects recipients, title, attachments and
 * body in its widgets, optionally starting from a ComposeFill, and Send turns them into one
 * OutgoingMail. The body exists in two editors of which one is in view; inView_ names it, and the
 * text is copied across on a switch and before sending. Attachments are kept as two lists with
 * matching rows, one for source paths and one for titles. The dialog closes with 1 only when
 * delivery succeeded.
 */
#include "mail/ui/MailDialog.h"

#include <QDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "mail/Delivery.h"
#include "mail/MailRecord.h"
#include "mail/MailSettings.h"
#include "mail/ui/FileTitleDialog.h"
#include "mail/ui/GroupDialogs.h"
#include "ui/AppContext.h"
#include "ui/ComposeDialog.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"
#include "ui/OwnedNet.h"
#include "ui/PlainTextLimit.h"
#include "ui/QtText.h"
#include "ui/RecipientLists.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

// "All" matches every file, also one without an extension, which *.* would
// hide here.
constexpr char kOpenFilters[] = "All (*);;Txt (*.txt)";
// The file each attachment line copies from, beside its shown source path.
constexpr int kFileRole = Qt::UserRole + 1;

// The byte offset in the stored text (Shift-JIS, lines ended CR LF) of the
// character position `pos` of a multi-line edit's text.
size_t StoredOffset(const QString& text, int pos) {
  // Each line break counts one character in the editor but two bytes when stored, hence the added
  // count. For "あ", a break and "b" with pos 3, the text converts to 2 + 1 + 1 = 4 bytes and one
  // break makes it 5: two for あ, two for CR LF, one for b.
  const QString before = text.left(pos);
  return ToSjis(before).value_or(std::string()).size() + size_t(before.count('\n'));
}

class MailDialog final : public ComposeDialog {
 public:
  MailDialog(QWidget* owner, const std::string& recipient, const ComposeFill* fill)
      : ComposeDialog(owner), prompt_(this), recipient_(recipient) {
    setWindowTitle("Yoriai　メール");
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    MakeRecipientLists(this, kMailRecipients, kMailNumbers, names_, numbers_);
    title_ = new QLineEdit(this);
    SetControlId(title_, kMailTitle);
    title_->setAccessibleName("件名");
    title_->setFont(fixed);
    LimitEditText(title_, int(kMailTitleMax));
    paths_ = MakeList(kMailAttachPaths);
    paths_->setAccessibleName("添付ファイルの場所");
    titles_ = MakeList(kMailAttachTitles);
    titles_->setAccessibleName("添付ファイル");
    titles_->hide();
    MakeList(kMailStoredPaths)->hide();
    // The titles are hidden at first, so choosing a path shows the title in the same row of the
    // other list.
    OnItemChosen(paths_, this, [this](QListWidgetItem* item) {
      ShowMessage(this, titles_->item(paths_->row(item))->text());
    });
    body_ = MakeEditor(kMailBody, QPlainTextEdit::NoWrap, fixed);
    wrapped_ = MakeEditor(kMailWrappedBody, QPlainTextEdit::WidgetWidth, fixed);
    wrapped_->hide();
    // Must agree with which editor is hidden: the editing commands and SwitchEditor go by this
    // pointer, not by visibility.
    inView_ = body_;
    Arrange();
    // Before Fill, which may clear the selection made here; the other way round the preset
    // recipient would come back.
    LoadRecipientLists(names_, numbers_, recipient_);
    if (fill) Fill(*fill);
    adjustSize();
    CenterWindow(this);
  }

 private:
  QListWidget* MakeList(int id) {
    auto* list = new QListWidget(this);
    SetControlId(list, id);
    return list;
  }

  QPlainTextEdit* MakeEditor(int id, QPlainTextEdit::LineWrapMode wrap, const QFont& font) {
    auto* editor = new QPlainTextEdit(this);
    SetControlId(editor, id);
    editor->setAccessibleName("本文");
    editor->setLineWrapMode(wrap);
    editor->setFont(font);
    TabLeavesEditor(editor);
    return editor;
  }

  void Arrange() {
    auto* commands = new QVBoxLayout;
    AddColumnButton(this, commands, kMailSend, "送信", [this] { Send(kMailFlagsNormal); })->setDefault(true);
    AddColumnButton(this, commands, kMailConfidential, "親展", [this] { Send(kMailFlagsConfidential); });
    AddColumnButton(this, commands, kMailClose, "取消", [this] { done(0); });
    AddColumnButton(this, commands, kMailGroup, "同報", [this] { ChooseGroup(); });
    AddColumnButton(this, commands, kMailSelectAll, "全選択", [this] { names_->selectAll(); });
    commands->addStretch();
    AddColumnButton(this, commands, kMailInsertFile, "読込み", [this] { InsertFile(); });
    AddColumnButton(this, commands, kMailCut, "切取り", [this] { inView_->cut(); });
    AddColumnButton(this, commands, kMailCopy, "コピー", [this] { inView_->copy(); });
    AddColumnButton(this, commands, kMailPaste, "貼付", [this] { inView_->paste(); });
    AddColumnButton(this, commands, kMailQuote, "引用符", [this] { Quote(); });
    AddColumnButton(this, commands, kMailWrap, "折返し", [this] { SwitchEditor(); });

    auto* attachCommands = new QVBoxLayout;
    QWidget* add = AddColumnButton(this, attachCommands, kMailAttachAdd, "追加", [this] { AddAttachment(); });
    QWidget* remove =
        AddColumnButton(this, attachCommands, kMailAttachDelete, "削除", [this] { DeleteAttachment(); });
    // The second call reads the visibility the first has just changed, so exactly one of the two
    // lists is shown afterwards.
    QWidget* change = AddColumnButton(this, attachCommands, kMailAttachSwitch, "切換", [this] {
      paths_->setVisible(!paths_->isVisible());
      titles_->setVisible(!paths_->isVisible());
    });
    attachCommands->addStretch();
    ChainTabOrder({titles_, add, remove, change});  // the attachments' buttons beside them, before the body

    auto* to = PlainLabel("様あて", this);
    SetControlId(to, kMailRecipientLabel);
    auto* grid = new QGridLayout;
    grid->addWidget(names_, 0, 1);
    grid->addWidget(to, 0, 2, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(PlainLabel("表題", this), 1, 0);
    grid->addWidget(title_, 1, 1, 1, 2);
    grid->addWidget(PlainLabel("添付", this), 2, 0, Qt::AlignTop);
    grid->addWidget(paths_, 2, 1);
    grid->addWidget(titles_, 2, 1);
    grid->addLayout(attachCommands, 2, 2);
    // Both editors share one cell, as the two attachment lists do above. A hidden widget takes no
    // room, so the one in view gets the whole cell.
    grid->addWidget(body_, 3, 0, 1, 3);
    grid->addWidget(wrapped_, 3, 0, 1, 3);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(grid, 1);
    columns->addLayout(commands);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns);
    FitCaption(this);
    const int row = ControlRowHeight(body_);
    names_->setMinimumSize(row * 12, row * 5);
    for (QListWidget* list : {paths_, titles_}) list->setFixedHeight(row * 4);
    title_->setMinimumWidth(row * 16);
    body_->setMinimumSize(row * 22, row * 10);
    wrapped_->setMinimumSize(row * 22, row * 10);
  }

  // The body goes into the unwrapped editor alone, the one in view at opening. The wrapped one
  // gets its text when the user switches to it.
  void Fill(const ComposeFill& fill) {
    if (!fill.keepRecipients) names_->clearSelection();
    title_->setText(FromSjisOneLine(fill.title));
    body_->setPlainText(FromSjisLines(fill.body));
    for (const OutgoingAttachment& a : fill.attachments) AddAttachmentLine(a);
  }

  // Adds one row to each list, which keeps row i of both about the same attachment. The local path
  // is stored as raw bytes, so it comes back unchanged even when the shown Shift-JIS path could
  // not express it.
  void AddAttachmentLine(const OutgoingAttachment& a) {
    AddSjisLine(paths_, a.sourcePath);
    paths_->item(paths_->count() - 1)->setData(kFileRole, QByteArray::fromStdString(a.file));
    AddSjisLine(titles_, a.title);
  }

  // Rebuilds the attachments in the order shown, taking the file from the item's data and the
  // source path and title from the texts.
  std::vector<OutgoingAttachment> Attachments() const {
    std::vector<OutgoingAttachment> out;
    for (int i = 0; i < paths_->count() && i < titles_->count(); ++i) {
      out.push_back({paths_->item(i)->data(kFileRole).toByteArray().toStdString(), SjisOf(paths_->item(i)),
                     SjisOf(titles_->item(i))});
    }
    return out;
  }

  void AddAttachment() {
    const QString path = GetOpenFile(this, "Yoriai　添付ファイル選択", kOpenFilters);
    if (path.isEmpty()) return;
    const std::string file = ToLocalPath(path);
    // The title is asked for before the row is added, so a row is never without its title entry. A
    // path that has no Shift-JIS form is listed by its local bytes instead.
    AddAttachmentLine({file, ToSjis(path).value_or(file), RunFileTitleDialog(this, path)});
  }

  void DeleteAttachment() {
    // The row comes from the list in view, since each list has a current row of its own. It is
    // then taken out of both, or later titles would belong to the wrong files.
    const int row = (paths_->isVisible() ? paths_ : titles_)->currentRow();
    if (row < 0) return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete paths_->takeItem(row);
    delete titles_->takeItem(row);
  }

  void ChooseGroup() {
    // Ending the group dialog without a choice gives 0 and leaves the recipients as they are.
    if (const int group = RunGroupDialog(this, recipient_))
      SelectGroupInLists(NetOwnedBy(prompt_), names_, numbers_, group);
  }

  void InsertFile() {
    const QString path = GetOpenFile(this, "Yoriai　読込みファイル選択", kOpenFilters);
    if (path.isEmpty()) return;
    const auto text = LoadInsertFile(NetOwnedBy(prompt_), ToLocalPath(path));
    if (!text) return;
    // Into the editor in view: a hidden one is overwritten when it comes into view.
    inView_->moveCursor(QTextCursor::End);
    // Inserting keeps the text already typed, where setPlainText would replace it.
    inView_->insertPlainText(QString::fromStdString(*text));
  }

  void Quote() {
    // Quoting works on the stored form, so the editor's selection is translated from character
    // positions to byte offsets. Text that cannot be converted ends the command here, before
    // StoredOffset could fall back to an empty string and give a wrong offset.
    const auto stored = PlainTextSjis(inView_);
    if (!stored) return;
    const QString text = inView_->toPlainText();
    const QTextCursor cursor = inView_->textCursor();
    const int start = cursor.selectionStart();
    const std::string quoted =
        QuoteLines(*stored, StoredOffset(text, start), StoredOffset(text, cursor.selectionEnd()));
    inView_->setPlainText(FromSjisLines(quoted));
    QTextCursor after = inView_->textCursor();
    // setPlainText has reset the cursor, so it is put one character after the old selection start.
    // The limit keeps it inside the new text: with start 0 and an empty result, min(1, 0) gives 0.
    after.setPosition(std::min(start + 1, int(inView_->toPlainText().size())));
    inView_->setTextCursor(after);
  }

  // Copies the text before the exchange, overwriting whatever the other editor held from an
  // earlier switch. The cursor and undo history do not come along.
  void SwitchEditor() {
    QPlainTextEdit* other = inView_ == body_ ? wrapped_ : body_;
    other->setPlainText(inView_->toPlainText());
    inView_->hide();
    other->show();
    inView_ = other;
  }

  void Send(int flags) {
    if (App().state.settings.Int(setting::kMailSend) != 0 && !AskOkCancel(this, "送信しますか？")) return;
    // The body is read from body_ below, which is out of date while the wrapped editor is in view.
    if (inView_ == wrapped_) body_->setPlainText(wrapped_->toPlainText());
    auto title = EditSjis(title_);
    if (!title) return;
    auto body = PlainTextSjis(body_);
    if (!body) return;
    OutgoingMail mail{SelectedRecipients(names_, numbers_), std::move(*title), std::move(*body),
                      Attachments(), flags};
    DeliveryResult result;
    {
      WaitCursor wait;
      result = DeliverMail(NetOwnedBy(prompt_), {App().state.userNumber, App().state.userName}, mail);
    }
    // After a failed delivery the dialog stays open with its contents, so the user can send again.
    if (result.delivered) done(1);
  }

  QtPrompt prompt_;
  QListWidget* names_;
  QListWidget* numbers_;
  QLineEdit* title_;
  QListWidget* paths_;
  QListWidget* titles_;
  QPlainTextEdit* body_;
  QPlainTextEdit* wrapped_;
  QPlainTextEdit* inView_;
  std::string recipient_;  // selected at opening, and in a new group
};

}  // namespace

int RunMailDialog(QWidget* owner, const std::string& recipient, const ComposeFill* fill) {
  MailDialog dialog(owner, recipient, fill);
  // Closing by 取消 or Esc ends with 0, so 1 means a delivered mail.
  return dialog.exec() == 1 ? 1 : 0;
}

}  // namespace yoriai::ui
