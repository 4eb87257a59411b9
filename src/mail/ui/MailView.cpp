/*
 * Shows a received or sent mail and starts what can be done with it. The constructor loads the
 * mail into view_ once, then Build creates the widgets and Fill puts the loaded data into them.
 * Button clicks go through Run, which picks the action by control id. Attachment rows match the
 * entries of view_.attachments by index, and the visible lists share one current row. Replying,
 * quoting and forwarding build a fill from view_, run the mail dialog and then close the view.
 */
#include "mail/ui/MailView.h"

#include <QApplication>
#include <QClipboard>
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

#include "mail/Reading.h"
#include "mail/ui/AttachmentActions.h"
#include "mail/ui/MailDialog.h"
#include "ui/AppContext.h"
#include "ui/FileDialogs.h"
#include "ui/PlainTextLimit.h"
#include "ui/Printing.h"
#include "ui/QtText.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

// Returns the pointer by reference, so SetAttachmentStarter can assign through it. Null means the
// default starter is used.
ProgramStarter*& Starter() {
  static ProgramStarter* starter = nullptr;
  return starter;
}

constexpr char kCopyOutCaption[] = "Yoriai　添付ファイル複写";

// Title and bodies in the fixed-pitch font, CJK where there is one.
QFont FixedFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Families are tried in order, so the system's fixed font serves where the first one is not
  // installed.
  font.setFamilies({"Noto Sans Mono CJK JP", font.family()});
  return font;
}

class MailViewDialog final : public QDialog {
 public:
  MailViewDialog(QWidget* owner, const ListRecord& record, bool sent) : QDialog(owner), sent_(sent) {
    setWindowTitle("Yoriai　メール");
    // Loaded before Fill, which reads view_, while Build has to come before Fill because the
    // widgets must exist.
    view_ = LoadMailView(App().net, App().state.userNumber, record, sent);
    Build();
    Fill();
    resize(600, 480);
    FitCaption(this);
  }

 private:
  QPushButton* Button(int id, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    SetControlId(b, id);
    // Otherwise a button in a dialog becomes the default one when it gets the focus, and Enter
    // would press it instead of 終了.
    b->setAutoDefault(false);
    return b;
  }
  QListWidget* AttachmentList(int id) {
    auto* list = new QListWidget(this);
    SetControlId(list, id);
    // As high as the buttons beside it.
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // Room for three text lines plus the frame at top and bottom: with a line height of 20 and a
    // frame of 1 that is 3 * 20 + 2 * 1 = 62 pixels.
    list->setMinimumHeight(3 * list->fontMetrics().height() + 2 * list->frameWidth());
    return list;
  }
  QPlainTextEdit* BodyEditor(int id, bool wrap) {
    auto* edit = new QPlainTextEdit(this);
    SetControlId(edit, id);
    edit->setAccessibleName("本文");
    edit->setReadOnly(true);
    TabLeavesEditor(edit);
    edit->setFont(FixedFont());
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    return edit;
  }

  void Build() {
    auto* time = PlainLabel(this);
    SetControlId(time, kViewTime);
    auto* partner = PlainLabel(this);
    SetControlId(partner, kViewPartner);
    title_ = new QLineEdit(this);
    SetControlId(title_, kViewTitle);
    title_->setAccessibleName("件名");
    title_->setReadOnly(true);
    title_->setFont(FixedFont());
    titles_ = AttachmentList(kViewTitles);
    titles_->setAccessibleName("添付ファイル");
    sources_ = AttachmentList(kViewSources);
    sources_->setAccessibleName("添付ファイルの場所");
    stored_ = AttachmentList(kViewStored);
    stored_->hide();
    sources_->hide();
    body_ = BodyEditor(kViewBody, false);
    wrapped_ = BodyEditor(kViewWrappedBody, true);
    wrapped_->hide();
    inView_ = body_;

    auto* grid = new QGridLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(time);
    head->addSpacing(20);
    head->addWidget(partner, 1);
    grid->addLayout(head, 0, 0, 1, 3);
    grid->addWidget(PlainLabel("表題", this), 1, 0);
    grid->addWidget(title_, 1, 1, 1, 2);
    grid->addWidget(PlainLabel("添付", this), 2, 0, Qt::AlignTop);
    auto* attachments = new QHBoxLayout;
    attachments->addWidget(titles_, 1);
    attachments->addWidget(sources_, 1);
    auto* attachmentButtons = new QVBoxLayout;
    copyOut_ = Button(kViewCopyOut, "複写");
    open_ = Button(kViewOpen, "実行");
    switch_ = Button(kViewSwitchList, "切換");
    for (QPushButton* b : {copyOut_, open_, switch_}) attachmentButtons->addWidget(b);
    attachments->addLayout(attachmentButtons);
    grid->addLayout(attachments, 2, 1, 1, 2);
    grid->addWidget(body_, 3, 0, 1, 3);
    grid->addWidget(wrapped_, 3, 0, 1, 3);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    auto* row = new QHBoxLayout;
    struct Command {
      int id;
      const char* text;
    };
    for (auto [id, text] :
         {Command{kViewReply, "返信"}, Command{kViewQuote, "引付返"}, Command{kViewForward, "転送"},
          Command{kViewPrint, "印刷"}, Command{kViewCopy, "コピー"}, Command{kViewWrap, "折返し"},
          Command{kViewEnd, "終了"}}) {
      QPushButton* b = Button(id, text);
      row->addWidget(b);
      connect(b, &QPushButton::clicked, this, [this, id] { Run(id); });
    }
    // The row holds just the seven buttons at this point. Index 4 puts the gap after 印刷, leaving
    // four buttons on the left and コピー, 折返し and 終了 on the right.
    row->insertStretch(4);
    grid->addLayout(row, 4, 0, 1, 3);
    Control<QPushButton>(this, kViewEnd)->setDefault(true);

    for (QPushButton* b : {copyOut_, open_, switch_}) {
      // Relies on SetControlId keeping the id as a decimal object name. A name that is not a
      // number would give 0, for which Run has no case.
      const int id = b->objectName().toInt();
      connect(b, &QPushButton::clicked, this, [this, id] { Run(id); });
    }
    // Both lists report to Select, so a row picked in either one reaches the other. Choosing an
    // item opens it in a received mail and does nothing in a sent one.
    for (QListWidget* list : {titles_, sources_}) {
      connect(list, &QListWidget::currentRowChanged, this, [this](int current) { Select(current); });
      OnItemChosen(list, this, [this](QListWidgetItem*) {
        if (!sent_) Run(kViewOpen);
      });
    }
  }

  void Fill() {
    Control<QLabel>(this, kViewTime)->setText(FromSjis(view_.timeLine));
    Control<QLabel>(this, kViewPartner)->setText(FromSjisOneLine(view_.partnerLine));
    title_->setText(FromSjisOneLine(view_.title));
    // Shared application state: showing a mail replaces the preset recipient of the whole program,
    // not just of this view.
    App().presetRecipient = view_.presetRecipient;
    if (view_.body.change == BodyView::Change::kSet) body_->setPlainText(FromSjisLines(view_.body.text));
    // A body or attachment list that is there but cannot be read is not
    // shown as an empty one.
    if (!view_.bodyStatus.ok() || !view_.attachmentStatus.ok())
      ShowWarning(this, "ファイルの入力に失敗しました");
    if (view_.attachments) {
      // One row in each of the three lists for every attachment, in the vector's order. Selected
      // depends on this, as it uses the row as an index into the vector.
      for (const ListedAttachment& a : *view_.attachments) {
        sources_->addItem(FromSjisOneLine(a.entry.sourcePath));
        titles_->addItem(FromSjisOneLine(a.shownTitle));
        stored_->addItem(FromSjisOneLine(a.entry.storedPath));
      }
    } else {
      for (QPushButton* b : {copyOut_, open_, switch_}) b->hide();
    }
    // Disabled until Select reports a row. In a sent mail they stay so, because Select enables
    // them just for a received one.
    copyOut_->setEnabled(false);
    open_->setEnabled(false);
    if (sent_) {
      for (int id : {kViewReply, kViewQuote, kViewForward, kViewPrint})
        Control<QPushButton>(this, id)->hide();
    }
  }

  // Both visible lists follow one selection; only the received view acts
  // on it.
  void Select(int row) {
    for (QListWidget* list : {titles_, sources_}) {
      // Setting the row signals a change, which calls Select again. The comparison ends that: with
      // row 2 picked in titles_, sources_ is set to 2, the nested call finds both at 2 and changes
      // nothing.
      if (list->currentRow() != row) list->setCurrentRow(row);
    }
    if (!sent_) {
      copyOut_->setEnabled(row >= 0);
      open_->setEnabled(row >= 0);
    }
  }

  // The attachment behind the current row, or null without one. The pointer leads into view_,
  // which is not reloaded while the dialog lives.
  const ListedAttachment* Selected() const {
    // isHidden tells whether the list itself was hidden; isVisible would also be false while the
    // dialog is not on screen.
    const QListWidget* shown = titles_->isHidden() ? sources_ : titles_;
    const int row = shown->currentRow();
    if (row < 0 || !view_.attachments || size_t(row) >= view_.attachments->size()) return nullptr;
    return &(*view_.attachments)[size_t(row)];
  }

  void CopyOut() {
    const ListedAttachment* a = Selected();
    if (!a) return;
    CopyOutAttachmentByDialog(this, *a);
  }

  void Open() {
    const ListedAttachment* a = Selected();
    if (!a) return;
    OpenAttachmentOf(this, *a, Starter() ? *Starter() : DefaultProgramStarter());
  }

  void Compose(int id) {
    // A body that was not set is passed on as empty text.
    const std::string body = view_.body.change == BodyView::Change::kSet ? view_.body.text : std::string();
    const std::vector<ListedAttachment> none;
    // The button's id is cast straight to the mode, so the ComposeMode values have to equal the
    // ids of the three compose buttons.
    const ComposeFill fill = FillFromView(ComposeMode(id), view_.title, body, view_.partnerLine,
                                          view_.attachments ? *view_.attachments : none);
    RunMailDialog(this, view_.presetRecipient, &fill);
    // The view closes whether the new mail was sent or given up, as the dialog's result is not
    // examined.
    accept();
  }

  void Run(int id) {
    switch (id) {
      case kViewEnd:
        return accept();
      case kViewWrap: {
        QPlainTextEdit* other = inView_ == body_ ? wrapped_ : body_;
        // The text is copied before the exchange. Both editors are read-only, so body_ holds the
        // full mail text even while it is hidden, and printing can rely on it.
        other->setPlainText(inView_->toPlainText());
        inView_->hide();
        other->show();
        inView_ = other;
        return;
      }
      case kViewCopyOut:
        return CopyOut();
      case kViewOpen:
        return Open();
      case kViewSwitchList: {
        // Read once before either list changes, so the two calls below show exactly one of them.
        const bool titlesShown = !titles_->isHidden();
        titles_->setVisible(!titlesShown);
        sources_->setVisible(titlesShown);
        return;
      }
      case kViewCopy:
        // Without a selection the clipboard keeps what it had.
        if (inView_->textCursor().hasSelection()) inView_->copy();
        return;
      case kViewPrint:
        // The unwrapped text, as the mail was written.
        PrintText(this, body_, QString::fromUtf8(kCaption));
        return;
      case kViewReply:
      case kViewForward:
      case kViewQuote:
        return Compose(id);
    }
  }

  bool sent_;
  MailView view_;
  QLineEdit* title_ = nullptr;
  QListWidget* titles_ = nullptr;
  QListWidget* sources_ = nullptr;
  // Filled along with the other lists but kept hidden; no command here reads it.
  QListWidget* stored_ = nullptr;
  QPlainTextEdit* body_ = nullptr;
  QPlainTextEdit* wrapped_ = nullptr;
  QPlainTextEdit* inView_ = nullptr;
  QPushButton* copyOut_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* switch_ = nullptr;
};

}  // namespace

// The starter is not owned and must outlive its use by open views. Passing null goes back to the
// default one.
void SetAttachmentStarter(ProgramStarter* starter) { Starter() = starter; }

// The view is returned without being shown. A non-null owner deletes it as its child at the
// latest; without one the caller has to.
QDialog* CreateMailView(QWidget* owner, const ListRecord& record, bool sent) {
  return new MailViewDialog(owner, record, sent);
}

void RunMailView(QWidget* owner, const ListRecord& record, bool sent) {
  QDialog* view = CreateMailView(owner, record, sent);
  CenterWindow(view);
  view->exec();
  // Deleted at once, or each mail read would leave a closed dialog behind as a child of the owner.
  delete view;
}

}  // namespace yoriai::ui
