// Printing an edit's text, to PDF files read back with poppler's tools.
#include "ui/Printing.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>

#include "GuiTest.h"

namespace yoriai::test {
namespace {

// Runs the command through the shell and collects its standard output up to the end. The exit
// status is dropped, so a command that fails without output and one that cannot be started both
// give an empty string.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

class PrintingTest : public GuiTest {
 protected:
  void SetUp() override {
    // command -v prints a path only if the tool is found. The skip stands in SetUp because
    // skipping there keeps the test body from running.
    if (Output("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    owner.setWindowTitle("Yoriai");
    edit = new QPlainTextEdit(&owner);
    // Without wrapping, each paragraph is one displayed line, so the page counts do not depend on
    // the widget's width.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  }
  ~PrintingTest() override { ui::SetPrintDialogHook(nullptr); }

  // The print dialog answers with a PDF printer (copies, collation).
  void PrintToPdf(int copies = 1, bool collate = true, std::function<void()> whenAsked = nullptr) {
    // The hook runs later, inside PrintText, so it holds copies of the arguments; pdf is read
    // through this at that moment. Returning true stands for an accepted dialog, and whenAsked
    // runs before the first page is sent.
    ui::SetPrintDialogHook([=, this](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf));
      printer.setCopyCount(copies);
      printer.setCollateCopies(collate);
      if (whenAsked) whenAsked();
      return true;
    });
  }
  // Uses the same output format as PrintToPdf, so the lines and characters per page computed here
  // fit the file the tests read back.
  ui::PrintGeometry Geometry() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    return ui::PrintGeometryOf(printer);
  }
  int Pages() {
    std::string info = Output("pdfinfo '" + pdf + "' 2>/dev/null");
    size_t at = info.find("Pages:");
    // Skips the six characters of "Pages:"; atoi passes over the blanks that follow. A missing or
    // unreadable file gives 0.
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
  }
  // The text of page `page` (1-based), its lines without trailing blanks.
  std::vector<std::string> PageLines(int page) {
    // The same page as first and last limits the output to that page, and "-" sends it to standard
    // output.
    std::string text = Output("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                              " '" + pdf + "' - 2>/dev/null");
    std::vector<std::string> lines;
    size_t pos = 0;
    for (size_t nl; (nl = text.find('\n', pos)) != std::string::npos; pos = nl + 1) {
      std::string line = text.substr(pos, nl - pos);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\f')) line.pop_back();
      while (!line.empty() && line.front() == '\f') line.erase(0, 1);
      // Blank lines are left out, so these tests cannot see an empty printed line.
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }
  // `count` lines "L1", "L2", ...
  static QString Numbered(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QString("L%1").arg(i);
    return lines.join('\n');
  }

  QWidget owner;
  QPlainTextEdit* edit = nullptr;
  std::string pdf = tmp / "out.pdf";
};

TEST_F(PrintingTest, AFullPageIsOnePageAndOneMoreLineStartsTheNext) {
  const int p = Geometry().linesPerPage;
  ASSERT_GT(p, 10);
  for (int lines : {p, p + 1}) {
    // Removes the previous round's file, so its pages cannot be taken for this round's result.
    std::remove(pdf.c_str());
    edit->setPlainText(Numbered(lines));
    PrintToPdf();
    EXPECT_TRUE(ui::PrintText(&owner, edit, "Yoriai"));
    // With p lines the text just fills one page; with p + 1 the second page holds that one line
    // alone.
    EXPECT_EQ(Pages(), lines == p ? 1 : 2) << lines;
    auto first = PageLines(1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "L1");
    EXPECT_EQ(first.back(), "L" + std::to_string(p));
    if (lines > p) {
      EXPECT_EQ(PageLines(2), std::vector<std::string>{"L" + std::to_string(p + 1)});
    }
  }
  EXPECT_TRUE(owner.isEnabled());
}

TEST_F(PrintingTest, LongLinesAreCutAndWrappedParagraphsPrintAsTheEditShowsThem) {
  // Both lines are one step too long. With c = 80, the first has 80 x and then "CUT"; the second
  // has 40 full-width characters, which fill 80, and a 41st. With an odd c = 81, 40 of them take
  // 80 and the 41st would need 82, so it is cut as well.
  const int c = Geometry().charsPerLine;
  // Full-width characters take two of a line's characters.
  edit->setPlainText(QString(c, 'x') + "CUT\n" + QString(c / 2, QChar(0x3042)) + "\u3044");
  PrintToPdf();
  ASSERT_TRUE(ui::PrintText(&owner, edit, "Yoriai"));
  EXPECT_EQ(PageLines(1), (std::vector<std::string>{std::string(size_t(c), 'x'), [&] {
                                                      std::string s;
                                                      for (int i = 0; i < c / 2; ++i) s += "あ";
                                                      return s;
                                                    }()}));

  // A paragraph the edit wraps: each displayed line is a printed line.
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit->setPlainText("alpha beta gamma delta epsilon zeta eta theta iota kappa");
  owner.resize(160, 200);
  edit->resize(160, 200);
  owner.show();
  const QStringList shown = ui::DisplayedLines(edit);
  // Makes sure the narrow width really wrapped the paragraph; otherwise the comparison below would
  // prove nothing about wrapping.
  ASSERT_GT(shown.size(), 2);
  PrintToPdf();
  ASSERT_TRUE(ui::PrintText(&owner, edit, "Yoriai"));
  std::vector<std::string> want;
  // A wrapped line can keep the blank at which it was broken, and PageLines strips trailing
  // blanks, so the expected lines are trimmed too.
  for (const QString& l : shown) want.push_back(l.trimmed().toStdString());
  EXPECT_EQ(PageLines(1), want);
}

TEST_F(PrintingTest, CopiesComeInTheOrderCollationAsks) {
  const int p = Geometry().linesPerPage;
  // One line more than a page gives two pages, so three copies make six: 1 1 1 2 2 2 uncollated, 1
  // 2 1 2 1 2 collated.
  edit->setPlainText(Numbered(p + 1));
  const std::string last = "L" + std::to_string(p + 1);
  struct Case {
    bool collate;
    std::vector<std::string> firstLines;
  } cases[] = {
      {false, {"L1", "L1", "L1", last, last, last}},
      {true, {"L1", last, "L1", last, "L1", last}},
  };
  for (const auto& c : cases) {
    PrintToPdf(3, c.collate);
    ASSERT_TRUE(ui::PrintText(&owner, edit, "Yoriai"));
    // Stops here on a wrong count, because front() below needs a page with text.
    ASSERT_EQ(Pages(), 6) << c.collate;
    for (int page = 1; page <= 6; ++page) EXPECT_EQ(PageLines(page).front(), c.firstLines[size_t(page - 1)]);
  }
}

TEST_F(PrintingTest, CancelStopsAfterThePageBeingSentAndFreesTheOwner) {
  edit->setPlainText(Numbered(3 * Geometry().linesPerPage));
  bool ownerDisabled = false;
  QString label;
  QStringList texts;
  PrintToPdf(1, true, [&] {
    // Pressed as soon as the program handles events again: while page 1 goes out.
    QTimer::singleShot(0, [&] {
      // PrintText creates the progress dialog itself, so the test has to look for it among the
      // top-level windows. What it sees is stored and checked after PrintText returns.
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<ui::PrintProgressDialog*>(w); d && !d->cancelled()) {
          ownerDisabled = !owner.isEnabled();
          label = ui::Control<QLabel>(d, 1196)->text();
          for (const QLabel* line : d->findChildren<QLabel*>()) texts << line->text();
          ui::Control<QPushButton>(d, 2)->click();
        }
      }
    });
  });
  EXPECT_FALSE(ui::PrintText(&owner, edit, "Yoriai"));
  EXPECT_TRUE(ownerDisabled);
  EXPECT_EQ(label, "Yoriai");
  // Japanese as the rest of the program, whatever the locale.
  EXPECT_EQ(texts, QStringList({"Yoriai", "を印刷スプーラーへ送っています。"}));
  // Three pages were due; the one being sent is finished and the other two are not.
  EXPECT_EQ(Pages(), 1);  // the document was ended
  EXPECT_TRUE(owner.isEnabled());
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<ui::PrintProgressDialog*>(w));
}

TEST_F(PrintingTest, NothingIsPrintedWithoutPrinterOrTextAndAFailedStartFreesTheOwner) {
  // Refusing the dialog is not a failure: PrintText returns true, as it does below for empty text
  // with a willing printer, and neither case makes a file.
  ui::SetPrintDialogHook([](QPrinter&) { return false; });
  edit->setPlainText("text");
  EXPECT_TRUE(ui::PrintText(&owner, edit, "Yoriai"));
  edit->clear();
  PrintToPdf();
  EXPECT_TRUE(ui::PrintText(&owner, edit, "Yoriai"));
  EXPECT_FALSE(PathExists(pdf));

  edit->setPlainText("text");
  // The directory does not exist, so the printer cannot start. This is the case that returns
  // false, and the owner must be enabled again even so.
  pdf = tmp / "missing/dir/out.pdf";
  PrintToPdf();
  EXPECT_FALSE(ui::PrintText(&owner, edit, "Yoriai"));
  EXPECT_TRUE(owner.isEnabled());
}

}  // namespace
}  // namespace yoriai::test
