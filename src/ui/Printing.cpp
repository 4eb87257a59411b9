#include "ui/Printing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWindow>

#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

constexpr int kLabelId = 1196;
constexpr int kCancelId = 2;
constexpr int kDocNameMax = 39;

PrintDialogHook& DialogHook() {
  static PrintDialogHook hook;
  return hook;
}

bool ChoosePrinter(QWidget* owner, QPrinter& printer) {
  if (DialogHook()) return DialogHook()(printer);
  QPrintDialog dialog(&printer, owner);
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies);
  return dialog.exec() == QDialog::Accepted;
}

// The longest start of `line` that fits `maxBytes` bytes of Shift-JIS; a
// character Shift-JIS lacks counts two, as wide as a full-width one.
QString CutToBytes(const QString& line, int maxBytes) {
  int bytes = 0;
  qsizetype i = 0;
  while (i < line.size()) {
    const qsizetype n = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
    auto sjis = ToSjis(line.mid(i, n));
    bytes += sjis ? int(sjis->size()) : 2;
    if (bytes > maxBytes) break;
    i += n;
  }
  return line.left(i);
}

}  // namespace

void SetPrintDialogHook(PrintDialogHook hook) { DialogHook() = std::move(hook); }

QFont PrintFont() {
  QFont font = FixedPitchFont(QApplication::font());
  font.setPointSize(10);
  return font;
}

PrintGeometry PrintGeometryOf(QPrinter& printer) {
  const QFontMetrics fm(PrintFont(), &printer);
  PrintGeometry g;
  g.lineHeight = std::max(1, fm.height() + fm.leading());
  g.charsPerLine = std::max(1, printer.width() / std::max(1, fm.averageCharWidth()));
  g.linesPerPage = std::max(1, printer.height() / g.lineHeight);
  return g;
}

QStringList DisplayedLines(const QPlainTextEdit* edit) {
  const QTextDocument* doc = edit->document();
  const bool wraps = edit->lineWrapMode() != QPlainTextEdit::NoWrap;
  const qreal width = edit->viewport()->width() - 2 * doc->documentMargin();
  QTextOption option;
  option.setWrapMode(wraps ? edit->wordWrapMode() : QTextOption::NoWrap);
  QStringList lines;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    QTextLayout layout(text, edit->font());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      if (wraps) line.setLineWidth(std::max<qreal>(width, 1));
      lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
  }
  return lines;
}

PrintProgressDialog::PrintProgressDialog(const QString& label) : QDialog(nullptr) {
  setWindowTitle(QString::fromUtf8(kCaption) + QStringLiteral("　印刷"));
  // The Close item is greyed: only ｷｬﾝｾﾙ ends the dialog.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(20, 14, 20, 14);
  // Japanese as every other text of the program: the label, then what
  // happens to it.
  const QString texts[] = {label, QStringLiteral("を印刷スプーラーへ送っています。")};
  for (const QString& text : texts) {
    auto* line = PlainLabel(text, this);
    line->setAlignment(Qt::AlignCenter);
    box->addWidget(line);
    if (&text == &texts[0]) SetControlId(line, kLabelId);
  }
  auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  SetControlId(cancel, kCancelId);
  cancel->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &PrintProgressDialog::reject);
  box->addSpacing(6);
  box->addWidget(cancel, 0, Qt::AlignHCenter);
  FitCaption(this);
}

void PrintProgressDialog::reject() {
  if (cancelled_) return;
  cancelled_ = true;
  emit cancelRequested();
}

void PrintProgressDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

bool PrintText(QWidget* owner, const QPlainTextEdit* edit, const QString& label) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setCollateCopies(true);
  if (!ChoosePrinter(owner, printer)) return true;
  if (edit->document()->isEmpty()) return true;
  const QStringList lines = DisplayedLines(edit);
  const PrintGeometry g = PrintGeometryOf(printer);
  const int pages = int((lines.size() + g.linesPerPage - 1) / g.linesPerPage);

  // The copies are made here, so each page is sent as the order asks.
  const int copies = std::max(1, printer.copyCount());
  const bool collate = printer.collateCopies();
  printer.setCopyCount(1);
  printer.setDocName(owner->windowTitle().left(kDocNameMax));

  QPointer<QWidget> guardedOwner(owner);
  owner->setEnabled(false);
  auto* progress = new PrintProgressDialog(label);
  progress->winId();  // a native window, to stay above the owner it cannot be a child of
  if (QWindow* above = owner->window()->windowHandle()) progress->windowHandle()->setTransientParent(above);
  progress->adjustSize();
  CenterWindow(progress);
  progress->show();
  bool cancelled = false;
  // ｷｬﾝｾﾙ frees the owner and takes the dialog away at once; the dialog
  // object goes when the job ends, outside its own signal.
  QObject::connect(progress, &PrintProgressDialog::cancelRequested, progress, [&] {
    cancelled = true;
    if (guardedOwner) guardedOwner->setEnabled(true);
    progress->hide();
  });

  QPainter painter;
  bool failed = !painter.begin(&printer);
  if (!failed) painter.setFont(PrintFont());
  const int ascent = QFontMetrics(PrintFont(), &printer).ascent();
  bool firstPage = true;
  auto sendPage = [&](int page) {
    if (!firstPage && !printer.newPage()) {
      failed = true;
      return;
    }
    firstPage = false;
    for (int k = 0; k < g.linesPerPage; ++k) {
      const qsizetype index = qsizetype(page) * g.linesPerPage + k;
      if (index >= lines.size()) break;
      painter.drawText(QPoint(0, k * g.lineHeight + ascent), CutToBytes(lines[index], g.charsPerLine));
    }
    // While the page goes to the spooler the program goes on, and
    // ｷｬﾝｾﾙ can be pressed.
    QApplication::processEvents();
  };
  const int outer = collate ? copies : pages;
  const int inner = collate ? pages : copies;
  for (int i = 0; i < outer && !failed && !cancelled; ++i) {
    for (int j = 0; j < inner && !failed && !cancelled; ++j) sendPage(collate ? j : i);
  }
  if (failed) printer.abort();
  if (painter.isActive()) painter.end();
  if (guardedOwner) guardedOwner->setEnabled(true);
  delete progress;
  return !failed && !cancelled;
}

}  // namespace yoriai::ui
