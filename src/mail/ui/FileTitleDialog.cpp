/*
 * Asks for a title in a modal dialog and hands it back as Shift-JIS text. RunFileTitleDialog shows
 * the source path, accept converts and stores what was typed, and the caller reads it once the
 * dialog has ended. ＯＫ is the one way out, so no cancelled result has to be told apart from an
 * empty title.
 */
#include "mail/ui/FileTitleDialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "mail/MailRecord.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

class FileTitleDialog final : public QDialog {
 public:
  FileTitleDialog(QWidget* owner, const QString& sourcePath) : QDialog(owner) {
    setWindowTitle("ファイルタイトル入力");
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PlainLabel("選択したファイルにタイトルを付ける事が出来ます", this));
    auto* path = PlainLabel(sourcePath, this);
    SetControlId(path, kFileTitlePath);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(path);
    edit_ = new QLineEdit(this);
    SetControlId(edit_, kFileTitleEdit);
    edit_->setAccessibleName("ファイルタイトル");
    LimitEditText(edit_, int(kMailTitleMax));
    // Wide enough for 26 full-width characters: a title of 50 bytes holds at most 25 two-byte
    // ones, so a full title fits without scrolling.
    edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(QString(26, QChar(0x3042))));
    layout->addWidget(edit_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton("ＯＫ", this);
    SetControlId(ok, kFileTitleOk);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &FileTitleDialog::accept);
    row->addWidget(ok);
    layout->addLayout(row);
    FitCaption(this);
    adjustSize();
    CenterWindow(this);
  }

  void accept() override {
    // Text that gives no Shift-JIS result keeps the dialog open and title_ unchanged.
    auto text = EditSjis(edit_);
    if (!text) return;
    title_ = std::move(*text);
    QDialog::accept();
  }
  // Without a cancel the title is always asked for: Esc does nothing.
  void reject() override {}

  const std::string& title() const { return title_; }

 private:
  QLineEdit* edit_;
  std::string title_;
};

}  // namespace

std::string RunFileTitleDialog(QWidget* owner, const QString& sourcePath) {
  FileTitleDialog dialog(owner, sourcePath);
  dialog.exec();
  return dialog.title();
}

}  // namespace yoriai::ui
