/*
 * Shows the current user's received or sent items as painted lines and opens, deletes or exports
 * them. Refill loads lines_ and builds one widget item per line in the same order, so a row number
 * indexes both, and the handlers hand those rows and lines_ to the store functions. The two marker
 * characters of a line travel in a separate item role, from which the delegate picks picture and
 * colour. Closing a box activates the window again, so refreshEnabled_ and holdNextActivation_
 * tell changeEvent when it must not refill. The desktop notice reads the list file itself and
 * needs no window.
 */
#include "mail/ui/ReceivedList.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

#include "mail/MailLists.h"
#include "mail/MailLog.h"
#include "mail/MailMbox.h"
#include "mail/MailSearch.h"
#include "mail/MailSettings.h"
#include "mail/Reading.h"
#include "mail/ui/MailView.h"
#include "phone/ui/PhoneMemoDialogs.h"
#include "store/ListDelete.h"
#include "store/OfficeIdentity.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"
#include "ui/OwnedNet.h"
#include "ui/QtText.h"
#include "ui/TabStops.h"
#include "ui/WindowHelpers.h"
#include "users/ui/LoginDialogs.h"

namespace yoriai::ui {
namespace {

constexpr int kPictureSize = 18;
constexpr int kMarkersRole = Qt::UserRole + 1;  // the line's two marker characters
constexpr int kTabStops[] = {5, 17, 28};        // in character widths
constexpr char kDeleteQuestion[] = "削除しますか？";
constexpr char kLogCaption[] = "Yoriai　メールログファイル";
constexpr char kLogFileName[] = "maillog.txt";
// The kinds of file ログ writes, in the order of the save dialog's filters
// (each also shows files without an extension, which Linux names often
// have); the user's choice is kept in setting::kMailLogFormat.
enum LogFormat { kLogShiftJis, kLogUtf8, kLogMbox };
constexpr const char* kLogFilters[] = {"メールログ Shift-JIS, CR LF (*.txt *)",
                                       "メールログ UTF-8, LF (*.txt *)", "mbox (*.mbox *)"};

// The two monochrome line pictures, black on white: an envelope for mail,
// a desk telephone for phone memos.
QPixmap Picture(void (*draw)(QPainter&)) {
  QPixmap pixmap(kPictureSize, kPictureSize);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  draw(p);
  return pixmap;
}

// With a pen, drawRect covers one pixel more than its size, so the outline runs from x 1 to 16 and
// the flap lines start exactly in its upper corners.
void DrawEnvelope(QPainter& p) {
  p.setPen(Qt::black);
  p.drawRect(1, 4, 15, 10);
  p.drawLine(1, 4, 8, 10);
  p.drawLine(16, 4, 9, 10);
}

// Without a pen the rectangles cover exactly their size: the handset spans x 2 to 15, and the
// right earpiece, 13 to 15, ends flush with it.
void DrawTelephone(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawRect(2, 2, 14, 3);  // the handset
  p.drawRect(2, 2, 3, 6);
  p.drawRect(13, 2, 3, 6);
  const QPoint body[] = {{5, 8}, {13, 8}, {17, 16}, {1, 16}};
  p.drawPolygon(body, 4);
  p.setBrush(Qt::white);
  p.drawEllipse(QPoint(9, 12), 2, 2);  // the dial
}

// Half a full-width character: the width of a half-width one, the unit
// the list's columns are laid out in.
int CharacterWidth(const QFontMetrics& metrics) {
  // Adding 1 before halving rounds up: a 13 pixel character gives 7, a 12 pixel one 6. The lower
  // bound of 1 keeps the columns apart if the font reports no width.
  return std::max(1, (metrics.horizontalAdvance(QChar(0x6642)) + 1) / 2);
}

// Draws a line as the list windows show it: the text without its markers,
// red for a confidential item when ConfidentialColor is on, tab columns
// from 18 pixels in, the picture at the top-left; a selected line is
// inverted.
class MailLineDelegate final : public QStyledItemDelegate {
 public:
  // The list is the parent because setItemDelegate does not take ownership. The stops are computed
  // once from the list's font: at 8 pixels a character they are 40, 136 and 224.
  explicit MailLineDelegate(QListWidget* list) : QStyledItemDelegate(list) {
    const int w = CharacterWidth(list->fontMetrics());
    for (int stop : kTabStops) stops_.push_back(stop * w);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Made at the first paint and then shared by all lines, since a QPixmap needs the running
    // application object.
    static const QPixmap mail = Picture(DrawEnvelope), phone = Picture(DrawTelephone);
    const QString markers = index.data(kMarkersRole).toString();
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, option.palette.color(QPalette::Base));
    // The second marker is the confidential one. mid() gives an empty string when the markers are
    // too short, so such a line is simply not red.
    const bool red = App().state.settings.Int(setting::kConfidentialColor) == 1 && markers.mid(1, 1) == "1";
    painter->setPen(red ? QColor(255, 0, 0) : option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    const QStringList columns = index.data(Qt::DisplayRole).toString().split('\t');
    const std::vector<int> offsets = ColumnOffsets(columns, stops_, option.fontMetrics);
    const QRect text = r.adjusted(kPictureSize, 0, 0, 0);
    for (int i = 0; i < columns.size(); ++i) {
      painter->drawText(text.adjusted(offsets[size_t(i)], 0, 0, 0),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, columns[i]);
    }
    painter->drawPixmap(r.topLeft(), markers.startsWith('1') ? phone : mail);
    if (option.state & QStyle::State_Selected) {
      // XOR with white inverts what is already painted, so this must follow text and picture:
      // white turns black, black white, and the red of a confidential line cyan.
      painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      painter->fillRect(r, Qt::white);
    }
    painter->restore();
    // Drawn after restore(), so that the focus mark is not painted in XOR mode.
    DrawItemFocus(painter, option);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QStringList columns = index.data(Qt::DisplayRole).toString().split('\t');
    // split() returns at least one column even for an empty text, so back() on the columns is
    // valid. The last column's offset plus its own width is the line's full extent.
    const int end = ColumnOffsets(columns, stops_, option.fontMetrics).back() +
                    option.fontMetrics.horizontalAdvance(columns.back());
    return {kPictureSize + end + 4, std::max(kPictureSize, option.fontMetrics.height() + 2)};
  }

 private:
  std::vector<int> stops_;
};

QPushButton* ListButton(QWidget* parent, int id, const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  SetControlId(b, id);
  return b;
}

}  // namespace

MailListWindow::MailListWindow(int type)
    : FeatureWindow(type == kListSent ? Feature::kSndList : Feature::kRcvList,
                    type == kListSent ? "SndList" : "RcvList", QSize(500, 300)),
      type_(type) {
  list_ = new QListWidget(this);
  SetControlId(list_, kMailList);
  list_->setAccessibleName(type == kListSent ? "送信簿" : "受信簿");
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list_->setUniformItemSizes(true);
  list_->setItemDelegate(new MailLineDelegate(list_));
  end_ = ListButton(this, kMailListEnd, "終了");
  end_->setDefault(true);
  delete_ = ListButton(this, kMailListDelete, "削除");
  log_ = ListButton(this, kMailListLog, "ログ");
  connect(end_, &QPushButton::clicked, this, &QWidget::close);
  connect(delete_, &QPushButton::clicked, this, &MailListWindow::DeleteSelected);
  connect(log_, &QPushButton::clicked, this, &MailListWindow::ExportLog);
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    const bool any = !list_->selectedItems().isEmpty();
    delete_->setEnabled(any);
    log_->setEnabled(any);
  });
  OnItemChosen(list_, this, [this](QListWidgetItem*) { OpenCurrent(); });
  find_ = new FindField(this, list_, [this](const std::string& text) {
    const AppContext& app = App();
    return MatchingLines(app.net, MailListSearch(app.net, app.state.userNumber, type_), lines_,
                         SearchText(text));
  });
  // Last, because Refill uses the buttons and the find field created above.
  Refill();
}

// Replaces lines_ and all items together, which keeps row and index equal. The selection is lost,
// so a caller that still needs the selected rows must collect them first.
void MailListWindow::Refill() {
  const AppContext& app = App();
  lines_.clear();
  // A damaged list says so in a box; the activation that closing the box
  // brings must not fill again and show the box once more.
  holdNextActivation_ =
      !LoadListBox(app.net, app.state.userNumberText, MailList(type_), app.state.userNumber, lines_);
  list_->clear();
  for (const ListLine& line : lines_) {
    const QString text = FromSjis(line.text);
    // The first two characters are markers: "01" before the text means an envelope and a
    // confidential item, "10" a phone memo that is not. Passing list_ appends the item and gives
    // the list its ownership.
    auto* item = new QListWidgetItem(text.mid(2), list_);
    item->setData(kMarkersRole, text.left(2));
  }
  // The first fill brings no selection change, so the buttons, created enabled, are turned off
  // here.
  delete_->setEnabled(false);
  log_->setEnabled(false);
  find_->Apply();
}

// Walking the rows from the top gives them in ascending order without duplicates, whatever the
// order in which the user selected them.
std::vector<int> MailListWindow::SelectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < list_->count(); ++i) {
    if (list_->item(i)->isSelected()) rows.push_back(i);
  }
  return rows;
}

void MailListWindow::OpenCurrent() {
  const int row = list_->currentRow();
  if (row < 0 || size_t(row) >= lines_.size()) return;
  AppContext& app = App();
  const bool sent = type_ == kListSent;
  const PasswordAsk ask = [this] { return RunPasswordDialog(this) == 1; };
  // Count and identity are copied before the password dialog can appear: closing it activates the
  // window, which may refill lines_ and end any reference into it.
  const int count = int(lines_.size());
  const EntryIdentity shown = lines_[size_t(row)].identity;
  ListRecord record;
  const OpenedItem opened =
      sent ? OpenSentItem(app.net, app.state.userNumber, count, row, shown, ask, record)
           : OpenReceivedItem(app.net, app.state.userNumber, count, row, shown, ask, record);
  if (opened == OpenedItem::kMail) RunMailView(this, record, sent);
  if (opened == OpenedItem::kPhoneMemo) ShowPhoneMemoDialog(this, record, sent);
  // Refilled whatever the result, since opening can change how the item is listed.
  Refill();
}

void MailListWindow::DeleteSelected() {
  // Closing the question activates the window; a refill then would clear the selection before
  // SelectedRows reads it.
  refreshEnabled_ = false;
  if (AskOkCancel(this, kDeleteQuestion)) {
    // Its further question (the recipient's copy too?) belongs to this list.
    QtPrompt prompt(this);
    // The prompt is declared before the directory object made with it, so it is destroyed after
    // it.
    const SharedDir net = NetOwnedBy(prompt);
    (void)DeleteMarkedEntries(net, App().state.userNumberText, MailList(type_), lines_,
                              SelectedRows());  // said
    Refill();
  }
  refreshEnabled_ = true;
}

void MailListWindow::ExportLog() {
  if (list_->currentRow() < 0) return;
  refreshEnabled_ = false;
  const AppContext& app = App();
  const Profile settings = app.UserProfile();
  QStringList filters;
  for (const char* f : kLogFilters) filters << QString::fromUtf8(f);
  // The stored value may be out of range, and it selects a filter: 7 becomes 2 (mbox), -1 becomes
  // 0. The dialog then updates it to the user's choice.
  int format = std::clamp(ReadSetting(settings, setting::kMailLogFormat), 0, int(kLogMbox));
  const QString path = GetSaveFileOfType(this, kLogCaption, filters, format, kLogFileName, false);
  // An empty path means the dialog was cancelled; the stored format and the button stay as they
  // are.
  if (!path.isEmpty()) {
    (void)WriteSetting(settings, setting::kMailLogFormat, format);
    if (format == kLogMbox) {
      ExportMbox(ToLocalPath(path));
    } else {
      const PasswordAsk ask = [this] { return RunPasswordDialog(this) == 1; };
      (void)ExportMailLog(app.net, app.state.userNumber, type_, lines_, SelectedRows(), ToLocalPath(path),
                          ask, format == kLogUtf8 ? LogEncoding::kUtf8 : LogEncoding::kShiftJis);
    }
    log_->setEnabled(false);  // until a line is selected again
  }
  refreshEnabled_ = true;
}

// Runs inside ExportLog, whose hold on refilling also covers the boxes shown here, so lines_ and
// the selection stay as the user chose them.
void MailListWindow::ExportMbox(const std::string& path) {
  const AppContext& app = App();
  if (app.net.FileExists(path) && !AskOkCancel(this, kAppendToLog)) return;
  const auto office = OfficeIdentity(app.net);
  // Without the identity nothing is exported, and the file at the path is left untouched.
  if (!office) {
    ShowMessage(this, QString::fromUtf8("事務所の識別名を読み書きできません: ") + kOfficeIdentityName);
    return;
  }
  const PasswordAsk ask = [this] { return RunPasswordDialog(this) == 1; };
  // The namespace is needed because the member function of the same name hides the free one.
  const MboxExport done = yoriai::ExportMbox(app.net, app.state.userNumber, app.state.userName, *office,
                                             type_, lines_, SelectedRows(), path, ask);
  QString told;
  for (const auto& [line, why] : done.problems) {
    // The line is shown without its two markers and with spaces for tabs, and its reason goes on
    // the next line.
    told += FromSjis(line).mid(2).replace('\t', ' ') + "\n" + QString::fromStdString(why) + "\n";
  }
  if (!done.status.ok()) told += QString::fromUtf8("ファイルに書き込めませんでした: ") + FromLocalPath(path);
  if (!told.isEmpty()) ShowMessage(this, told.trimmed());
}

// Places the children by hand, as there is no layout. With a row height of 24 in a 500 by 300
// window the buttons start at 10, 68 and 126, the find field runs from 184 to 490, and the list
// from 44 down to 290. In a narrow window the field keeps at least one row height of width.
void MailListWindow::resizeEvent(QResizeEvent* event) {
  FeatureWindow::resizeEvent(event);
  const int w = width(), h = height(), row = ControlRowHeight(end_);
  // Below the buttons to 10 pixels above the bottom.
  list_->setGeometry(10, row + 20, w - 20, h - row - 30);
  end_->setGeometry(10, 10, 2 * row, row);
  delete_->setGeometry(2 * row + 20, 10, 2 * row, row);
  log_->setGeometry(4 * row + 30, 10, 2 * row, row);
  find_->setGeometry(6 * row + 40, 10, std::max(row, w - 6 * row - 50), row);
}

void MailListWindow::changeEvent(QEvent* event) {
  FeatureWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  // The hold is used up by one activation, and tested first so that this activation neither
  // restores nor refills the window.
  if (std::exchange(holdNextActivation_, false)) return;
  const bool byMouse = QGuiApplication::mouseButtons() != Qt::NoButton;
  if (!byMouse && isMinimized()) showNormal();
  if (refreshEnabled_ && (type_ == kListReceived || !byMouse)) Refill();
}

QWidget* OpenReceivedList(Opening opening) {
  return OpenFeatureWindow(
      Feature::kRcvList, [] { return new MailListWindow(kListReceived); }, opening);
}

QWidget* OpenSentList() {
  return OpenFeatureWindow(Feature::kSndList, [] { return new MailListWindow(kListSent); });
}

QString NewestUnreadNotice() {
  const AppContext& app = App();
  std::vector<ListRecord> records;
  (void)ReadListRecords(app.net, app.net.MakeUserPath(app.state.userNumberText, kReceivedMail.fileName),
                        records);
  // Takes the first record with status 0, so it depends on the records coming newest first. A
  // failed read that yields no records gives no notice.
  const auto unread =
      std::find_if(records.begin(), records.end(), [](const ListRecord& r) { return r.status == 0; });
  if (unread == records.end()) return {};
  // A phone memo's title is its caller; its name the colleague who took the call.
  if (unread->kind == 1) {
    return FromSjisOneLine(unread->PlainTitle()) + "様から電話です\n受付 " + FromSjisOneLine(unread->name);
  }
  return FromSjisOneLine(unread->name) + "様からメール\n" + FromSjisOneLine(unread->PlainTitle());
}

}  // namespace yoriai::ui
