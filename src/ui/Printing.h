#pragma once
// Printing the text of a multi-line edit, line by line as the edit shows
// it, on a printer chosen in the print dialog. While the job runs the owner
// window is disabled and a small progress dialog offers ｷｬﾝｾﾙ, which stops
// the job after the page being sent; the rest of the program goes on
// handling its events between pages.
#include <QDialog>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStringList>
#include <functional>

namespace yoriai::ui {

// When set (tests), no print dialog is shown: the hook sets the printer up
// (for example to write a PDF file) and returns false for Cancel.
using PrintDialogHook = std::function<bool(QPrinter& printer)>;
void SetPrintDialogHook(PrintDialogHook hook);

// How a page of the printer is filled, in the printer's default font: the
// line height (character height and leading), the characters of a line
// (the width by the average character width; a line counts Shift-JIS
// bytes, so a full-width character takes two) and the lines of a page.
struct PrintGeometry {
  int lineHeight = 1;
  int charsPerLine = 1;
  int linesPerPage = 1;
};
PrintGeometry PrintGeometryOf(QPrinter& printer);
QFont PrintFont();

// The edit's text as it shows it: a line per displayed line, so a
// paragraph the edit wraps gives several.
QStringList DisplayedLines(const QPlainTextEdit* edit);

// The progress dialog of a job: "Yoriai　印刷", the caller's label (1196)
// over "を印刷スプーラーへ送っています。", and ｷｬﾝｾﾙ (2). ｷｬﾝｾﾙ (or
// Escape) cancels the job; the dialog cannot be closed otherwise.
class PrintProgressDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PrintProgressDialog(const QString& label);
  bool cancelled() const { return cancelled_; }

 signals:
  void cancelRequested();

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool cancelled_ = false;
};

// Prints every displayed line of `edit`, a page after the other, each
// line cut at the characters of a line; copies as the print dialog asked
// (collated: the whole document once per copy; otherwise each page as
// many times as there are copies). The document is named after the
// owner's caption (at most 39 characters). True when the job was printed,
// the print dialog was cancelled or the edit is empty; false when the job
// failed or was cancelled while printing. Messages are not shown.
bool PrintText(QWidget* owner, const QPlainTextEdit* edit, const QString& label);

}  // namespace yoriai::ui
