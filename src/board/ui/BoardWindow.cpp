#include "board/ui/BoardWindow.h"

#include <QDateTime>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <array>

#include "board/BoardListing.h"
#include "board/BoardSettings.h"
#include "board/ui/StatusEntryDialog.h"
#include "calendar/ui/ColleaguesWeekWindow.h"
#include "mail/ui/MailDialog.h"
#include "message/ui/MessageDialog.h"
#include "phone/ui/PhoneMemoDialogs.h"
#include "ui/FeatureWindow.h"
#include "ui/MessageBox.h"
#include "ui/OwnedNet.h"
#include "ui/QtText.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

enum : int {
  kCloseButton = 2,
  kModeButton = 1147,
  kRefreshButton = 1249,
  kRowList = 1054,
  kNumberList = 1151,
};

constexpr std::array kPersonButtons{kBoardMailButton, kBoardPhoneMemoButton, kBoardMessageButton,
                                    kBoardPhoneMemosButton, kBoardScheduleButton};

struct ButtonInfo {
  int id;
  const char* text;
};
// Left to right, as they are laid out.
constexpr ButtonInfo kButtons[] = {
    {kCloseButton, "終了"},
    {kModeButton, "切換"},
    {kRefreshButton, "更新"},
    {kBoardMailButton, "メール"},
    {kBoardPhoneMemoButton, "電話ﾒﾓ"},
    {kBoardMessageButton, "ﾒｯｾｰｼﾞ"},
    {kBoardPhoneMemosButton, "受信簿"},
    {kBoardScheduleButton, "予定表"},
};

// What a person button opens for the selected person. メール, 電話ﾒﾓ and
// ﾒｯｾｰｼﾞ also make the person the preset recipient, which the program's own
// commands select in their recipient lists later.
void RunPersonAction(int id, QWidget* board, const std::string& numberText) {
  if (id == kBoardMailButton || id == kBoardPhoneMemoButton || id == kBoardMessageButton) {
    App().presetRecipient = numberText;
  }
  switch (id) {
    case kBoardMailButton:
      RunMailDialog(board, numberText);
      return;
    case kBoardPhoneMemoButton:
      RunPhoneMemoDialog(board, numberText);
      return;
    case kBoardMessageButton:
      RunMessageDialog(board, numberText);
      return;
    case kBoardPhoneMemosButton:
      RunPhoneMemoListDialog(board, numberText);
      return;
    case kBoardScheduleButton:
      OpenPersonWeek(board, numberText);
      return;
  }
}

int Mode() { return App().state.settings.Int(setting::kBordType); }

// The character width w of the tab stops: half a full-width character, the
// width of a half-width one in such a font. (The average width a CJK font
// reports counts its full-width glyphs and is twice that.)
int CharacterWidth(const QFontMetrics& metrics) {
  return std::max(1, (metrics.horizontalAdvance(QChar(0x6642)) + 1) / 2);
}

// Draws a row as its mode says: the lines of BoardRowLines with their tab
// stops in average character widths, the second line from half the item's
// height, and in mode 2 a line along the item's bottom edge.
class BoardRowDelegate final : public QStyledItemDelegate {
 public:
  BoardRowDelegate(QListWidget* list, std::vector<BoardRow>& rows)
      : QStyledItemDelegate(list), rows_(rows), w_(CharacterWidth(list->fontMetrics())) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (size_t(index.row()) >= rows_.size()) return;
    const int mode = Mode();
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(r, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const std::vector<std::string> lines = BoardRowLines(rows_[size_t(index.row())].text, mode);
    const int lineHeight = r.height() / int(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      const QRect line(r.left(), r.top() + int(i) * lineHeight, r.width(), lineHeight);
      painter->drawText(
          line, FromSjis(lines[i]),
          Option(i == 0 ? BoardTabStops(mode) : std::span<const int>(&kBoardSecondLineStop, 1)));
    }
    if (mode == kBoardTwoLines) painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
    DrawItemFocus(painter, option);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {BoardExtent(Mode()) * w_, (option.fontMetrics.height() + option.fontMetrics.leading()) * Mode()};
  }

 private:
  QTextOption Option(std::span<const int> stops) const {
    QTextOption o(Qt::AlignLeft | Qt::AlignVCenter);
    o.setWrapMode(QTextOption::NoWrap);
    QList<qreal> pixels;
    for (int stop : stops) pixels << qreal(stop * w_);
    o.setTabArray(pixels);
    o.setTabStopDistance(w_);  // past the last stop a tab moves on by a character
    return o;
  }

  std::vector<BoardRow>& rows_;
  int w_;
};

class BoardWindow final : public FeatureWindow {
 public:
  BoardWindow() : FeatureWindow(Feature::kBord, "Bord", QSize(600, 400)) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    for (auto [id, text] : kButtons) {
      auto* button = new QPushButton(text, this);
      SetControlId(button, id);
      buttons_.push_back(button);
    }
    buttons_[0]->setDefault(true);
    list_ = new QListWidget(this);
    SetControlId(list_, kRowList);
    list_->setAccessibleName("行先掲示板");
    list_->setFont(FixedPitchFont(list_->font()));  // the rows' columns count half-width characters
    list_->setItemDelegate(new BoardRowDelegate(list_, rows_));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->viewport()->installEventFilter(this);
    numbers_ = new QListWidget(this);
    SetControlId(numbers_, kNumberList);
    numbers_->hide();
    // Never narrower than the buttons and a whole row of either mode, so a
    // first opening at the small default placement shows every column.
    const int rowWidth = std::max(BoardExtent(kBoardOneLine), BoardExtent(kBoardTwoLines)) *
                         CharacterWidth(list_->fontMetrics());
    setMinimumWidth(std::max(ButtonRowWidth(), rowWidth + 2 * list_->frameWidth() + 20 +
                                                   list_->verticalScrollBar()->sizeHint().width()));

    connect(buttons_[0], &QPushButton::clicked, this, &QWidget::close);
    connect(Button(kRefreshButton), &QPushButton::clicked, this, [this] { Refresh(); });
    connect(Button(kModeButton), &QPushButton::clicked, this, [this] {
      App().state.settings.Set(setting::kBordType, NextBoardMode(Mode()));
      Refresh();
    });
    for (int id : kPersonButtons) {
      connect(Button(id), &QPushButton::clicked, this, [this, id] {
        const int row = SelectedPerson();
        if (row <= 0) return;
        const std::string person = rows_[size_t(row)].numberText;  // the rows may be read again meanwhile
        RunPersonAction(id, this, person);
      });
    }
    // A mouse press makes a row current before it selects it: the buttons
    // follow the selection, which arrives last either way.
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { EnablePersonButtons(SelectedPerson() > 0); });
    OnItemChosen(list_, this, [this](QListWidgetItem* item) { Enter(list_->row(item)); });
    Refresh();
    list_->setFocus();  // the arrows choose a person at once; Enter never closes the board by its default
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    const int h = ControlRowHeight(buttons_[0]);
    int x = 10;
    for (QPushButton* button : buttons_) {
      button->setGeometry(x, 10, ButtonWidth(button), h);
      x += button->width() + 10;
    }
    list_->setGeometry(10, h + 20, width() - 20, height() - h - 30);
  }

  // The right button anywhere in the list marks the selected person present.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      MarkSelectedPresent();
      return true;
    }
    return FeatureWindow::eventFilter(watched, event);
  }

 private:
  QPushButton* Button(int id) const { return Control<QPushButton>(this, id); }

  // Twice the row height, or more where the caption needs it.
  static int ButtonWidth(const QPushButton* button) {
    return std::max(2 * ControlRowHeight(button),
                    button->fontMetrics().horizontalAdvance(button->text()) + 12);
  }
  int ButtonRowWidth() const {
    int width = 10;
    for (const QPushButton* button : buttons_) width += ButtonWidth(button) + 10;
    return width;
  }

  int SelectedPerson() const {
    const int row = list_->currentRow();
    return row > 0 && list_->currentItem()->isSelected() && size_t(row) < rows_.size() ? row : -1;
  }

  void EnablePersonButtons(bool person) {
    for (int id : kPersonButtons) Button(id)->setEnabled(person);
  }

  // The board listing; the person buttons wait for a new selection.
  void Refresh() {
    rows_ = ListBoard(App().net, App().state.userNumberText);
    list_->clear();
    numbers_->clear();
    for (const BoardRow& row : rows_) {
      list_->addItem(FromSjis(row.text));
      numbers_->addItem(QString::fromStdString(row.numberText));
    }
    EnablePersonButtons(false);
  }

  static std::string NameOf(const BoardRow& row) { return row.text.substr(0, row.text.find('\t')); }

  void Enter(int row) {
    if (row <= 0 || size_t(row) >= rows_.size()) return;
    const StatusTarget target{NameOf(rows_[size_t(row)]), rows_[size_t(row)].numberText};
    std::string destination;
    const QDate today = QDateTime::fromSecsSinceEpoch(App().net.env().Now()).date();
    if (RunStatusEntryDialog(this, target, today, &destination) == 1 &&
        target.numberText == App().state.userNumberText) {
      PlayDestinationSound(destination);
    }
    Refresh();
  }

  void MarkSelectedPresent() {
    const int row = SelectedPerson();
    if (row <= 0) return;
    const BoardRow person = rows_[size_t(row)];
    const std::string name = NameOf(person);
    if (!AskOkCancel(this, FromSjisOneLine(name) + "さんを在席にしますか？", QMessageBox::NoIcon)) return;
    QtPrompt prompt(this);
    (void)MarkPresent(NetOwnedBy(prompt), person.numberText, name, App().state.userName);
    Refresh();
  }

  std::vector<QPushButton*> buttons_;
  QListWidget* list_ = nullptr;
  QListWidget* numbers_ = nullptr;
  std::vector<BoardRow> rows_;
};

}  // namespace

QWidget* OpenBoardWindow() {
  return OpenFeatureWindow(Feature::kBord, [] { return new BoardWindow; });
}

}  // namespace yoriai::ui
