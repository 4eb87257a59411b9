/*
 * Shows one board at a time: choosing a board loads its list, selecting a row opens that post, and
 * the buttons act on the post on display. lines_ holds the loaded list in the order of the rows of
 * posts_, and shown_ the record of the open post, empty when there is none. Posting and deleting
 * reload the list, which closes the open post, while changing a post shows it again. Where the
 * code itself fills a list or moves its selection, it blocks the list's signals, so that handlers
 * do not run on half-updated state.
 */
#include "bbs/ui/BbsWindow.h"

#include <QResizeEvent>
#include <algorithm>

#include "bbs/BoardList.h"
#include "bbs/PostList.h"
#include "bbs/PostSearch.h"
#include "bbs/ui/PostDialog.h"
#include "launcher/LaunchProgram.h"
#include "mail/ui/AttachmentActions.h"
#include "mail/ui/MailDialog.h"
#include "platform/Cp932.h"
#include "ui/AppContext.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"
#include "ui/PlainTextLimit.h"
#include "ui/Printing.h"
#include "ui/QtText.h"
#include "ui/TabStops.h"
#include "ui/WindowHelpers.h"
#include "users/UserRecord.h"

namespace yoriai::ui {
namespace {

// The parent widget owns the new control and deletes it.
template <typename T>
T* Child(QWidget* parent, int id) {
  auto* child = new T(parent);
  SetControlId(child, id);
  return child;
}

// The commands that act on the post on display.
constexpr int kPostCommands[] = {kBbsDelete, kBbsChange, kBbsReadCheck, kBbsMail};
// These are on view only while the open post has an attachment list.
constexpr int kAttachmentCommands[] = {kBbsCopyOut, kBbsOpen, kBbsSwitch};

}  // namespace

// The order matters. The find field needs posts_, and ChooseBoard reaches LoadPosts, which looks
// up buttons with at() and would throw if one had not been added yet.
BbsWindow::BbsWindow() : FeatureWindow(Feature::kBbs, "Bbs", QSize(600, 400)) {
  setObjectName("YraBbs");
  boards_ = Child<QComboBox>(this, kBbsBoards);
  boards_->setAccessibleName("掲示板");
  boardNumbers_ = Child<QComboBox>(this, kBbsBoardNumbers);
  // Never on view: it holds each board's number at the same index as the board's title in boards_.
  boardNumbers_->hide();
  posts_ = Child<QListWidget>(this, kBbsPosts);
  posts_->setAccessibleName("記事");
  SetTabStops(posts_, kBoardPosts.tabStops);
  // boardDir_ and lines_ are read when a search runs, so the field follows a change of board
  // without being told.
  find_ = new FindField(this, posts_, [this](const std::string& text) {
    return MatchingLines(App().net, PostSearch(App().net, boardDir_), lines_, SearchText(text));
  });
  paths_ = Child<QListWidget>(this, kBbsAttachmentPaths);
  paths_->setAccessibleName("添付ファイルの場所");
  paths_->hide();
  titles_ = Child<QListWidget>(this, kBbsAttachmentTitles);
  titles_->setAccessibleName("添付ファイル");
  stored_ = Child<QListWidget>(this, kBbsStoredPaths);
  stored_->hide();
  body_ = Child<QPlainTextEdit>(this, kBbsBody);
  body_->setAccessibleName("本文");
  body_->setReadOnly(true);
  body_->setFont(FixedPitchFont(body_->font()));
  body_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  AddButton(kBbsEnd, "終了")->setDefault(true);
  connect(Button(kBbsEnd), &QPushButton::clicked, this, &QWidget::close);
  const std::pair<int, void (BbsWindow::*)()> commands[] = {
      {kBbsNew, &BbsWindow::NewPost},       {kBbsChange, &BbsWindow::ChangePost},
      {kBbsDelete, &BbsWindow::DeletePost}, {kBbsCopyOut, &BbsWindow::CopyOut},
      {kBbsOpen, &BbsWindow::OpenSelected}, {kBbsSwitch, &BbsWindow::SwitchAttachmentList},
      {kBbsUnread, &BbsWindow::NextUnread}, {kBbsMail, &BbsWindow::MailPoster},
  };
  // Paired with `commands` by index, so both need the same order and length.
  const char* captions[] = {"登録", "更新", "削除", "複写", "実行", "切換", "未読", "メール"};
  for (size_t i = 0; i < std::size(commands); ++i) {
    connect(AddButton(commands[i].first, captions[i]), &QPushButton::clicked, this, commands[i].second);
  }
  connect(AddButton(kBbsPrint, "印刷"), &QPushButton::clicked, this,
          [this] { PrintText(this, body_, QString::fromUtf8(kCaption)); });
  connect(AddButton(kBbsCopy, "コピー"), &QPushButton::clicked, body_, &QPlainTextEdit::copy);
  connect(AddButton(kBbsReadCheck, "管理"), &QPushButton::clicked, this, [this] {
    if (shown_) RunReadCheckDialog(this, boardDir_, shown_->itemNumber);
  });
  for (int id : kAttachmentCommands) Button(id)->hide();

  // Row -1 means that no row is current, and there is nothing to open.
  connect(posts_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) ShowPost();
  });
  for (QListWidget* list : {paths_, titles_}) {
    connect(list, &QListWidget::currentRowChanged, this, &BbsWindow::SelectAttachment);
    OnItemChosen(list, this, [this](QListWidgetItem*) { OpenSelected(); });
  }
  // Filled before the signal is connected: the first item added to an empty combo becomes current,
  // which would otherwise load the posts before the board numbers are complete. The first board is
  // then chosen once, by the direct call.
  FillBoards();
  connect(boards_, &QComboBox::currentIndexChanged, this, &BbsWindow::ChooseBoard);
  ChooseBoard(0);
  PlaceChildren();
}

QPushButton* BbsWindow::AddButton(int id, const char* text) {
  auto* b = Child<QPushButton>(this, id);
  b->setText(text);
  b->setAutoDefault(false);
  // Button() finds controls through this map, and PlaceChildren measures every caption in it.
  buttons_[id] = b;
  return b;
}

void BbsWindow::FillBoards() {
  WaitCursor wait;
  boards_->clear();
  boardNumbers_->clear();
  for (const BoardChoice& b : LoadBoardChoices(App().net)) {
    boards_->addItem(FromSjisOneLine(b.title));
    boardNumbers_->addItem(QString::fromStdString(b.number));
  }
}

void BbsWindow::ChooseBoard(int index) {
  // A combo reports -1 when it has no current item.
  if (index < 0) return;
  boardNumbers_->setCurrentIndex(index);
  boardTitle_ = boards_->itemText(index);
  boardDir_ = BoardDirectoryOf(boardNumbers_->itemText(index).toStdString());
  LoadPosts();
}

void BbsWindow::LoadPosts() {
  // A row change during the refill could reach ShowPost while the rows and lines_ do not match.
  const QSignalBlocker quiet(posts_);
  posts_->clear();
  (void)LoadListBox(App().net, boardDir_, kBoardPosts, App().state.userNumber, lines_);
  for (const ListLine& l : lines_) posts_->addItem(FromSjis(l.text));
  find_->Apply();
  for (int id : kPostCommands) Button(id)->setEnabled(false);
  body_->clear();
  shown_.reset();
  ClearAttachments();  // the list is the shown post's, and none is shown now
}

void BbsWindow::ShowPost() {
  const int row = posts_->currentRow();
  if (row < 0 || size_t(row) >= lines_.size()) return;
  const SharedDir& net = App().net;
  (void)FindPost(net, boardDir_, lines_[size_t(row)].identity, shown_);  // a failure is said and shows none
  ClearAttachments();
  if (!shown_) {
    // The commands on a post test shown_ themselves, so they do nothing from here on.
    body_->clear();
    return;
  }
  // Only the poster may change or delete a post; the read check and mail are open to every reader.
  const bool own = shown_->partner == App().state.userNumber;
  Button(kBbsChange)->setEnabled(own);
  Button(kBbsDelete)->setEnabled(own);
  Button(kBbsReadCheck)->setEnabled(true);
  Button(kBbsMail)->setEnabled(true);
  App().presetRecipient = UserNumberText(shown_->partner);  // also for the program's later mail
  // Showing a post also writes to the board: the first opening sets the reader's bit and adds to
  // the read log.
  const PostView view = OpenPost(net, boardDir_, App().state.userNumber, *shown_);
  // A body that could not be taken is shown empty, so the previous post's text does not stay under
  // the new selection.
  body_->setPlainText(FromSjisLines(view.body.change == BodyView::Change::kSet ? view.body.text : ""));
  if (view.marked) {
    // The unread mark is four bytes in Shift-JIS and gives way to four spaces; the bound at the
    // TAB keeps a shorter column from losing its separator. lines_ has to change along with the
    // visible row, because NextUnread searches lines_.
    std::string& text = lines_[size_t(row)].text;
    text.replace(0, std::min<size_t>(4, text.find('\t')), "    ");
    posts_->item(row)->setText(FromSjis(text));
  }
  if (view.attachments) ShowAttachments(*view.attachments);
  // Neither failure passes in silence: an empty body is not a missing one,
  // and a post left unread is shown again as unread.
  if (!view.bodyStatus.ok()) {
    ShowMessage(this, "ファイルの入力に失敗しました\n" + FromLocalPath(view.bodyStatus.path));
  }
  if (!view.readStatus.ok())
    ShowMessage(this, "既読にできませんでした\n" + FromLocalPath(view.readStatus.path));
}

void BbsWindow::ClearAttachments() {
  for (QListWidget* list : {paths_, titles_, stored_}) {
    const QSignalBlocker quiet(list);
    list->clear();
  }
  // Emptied together with the lists, whose row numbers index it.
  attachments_.clear();
  for (int id : kAttachmentCommands) Button(id)->hide();
}

void BbsWindow::ShowAttachments(const std::vector<ListedAttachment>& list) {
  attachments_ = list;
  // The three lists and attachments_ run in step: row n is the same attachment in each.
  for (const ListedAttachment& a : list) {
    paths_->addItem(FromSjisOneLine(a.entry.sourcePath));
    titles_->addItem(FromSjisOneLine(a.shownTitle));
    stored_->addItem(FromSjisOneLine(a.entry.storedPath));
  }
  for (int id : kAttachmentCommands) Button(id)->show();
  // Disabled until SelectAttachment has a row to act on.
  Button(kBbsCopyOut)->setEnabled(false);
  Button(kBbsOpen)->setEnabled(false);
}

void BbsWindow::SelectAttachment(int row) {
  if (row < 0) return;
  // Whichever list was clicked, all three move to the row, so switching between paths and titles
  // keeps the selection. Unblocked, setCurrentRow on the others would call this method again.
  for (QListWidget* list : {paths_, titles_, stored_}) {
    const QSignalBlocker quiet(list);
    list->setCurrentRow(row);
  }
  Button(kBbsCopyOut)->setEnabled(true);
  Button(kBbsOpen)->setEnabled(true);
}

// Null when nothing is selected. The pointer leads into attachments_ and holds only until the next
// post or board is shown.
const ListedAttachment* BbsWindow::SelectedAttachment() const {
  const int row = (paths_->isVisible() ? paths_ : titles_)->currentRow();
  return row >= 0 && size_t(row) < attachments_.size() ? &attachments_[size_t(row)] : nullptr;
}

void BbsWindow::NextUnread() {
  std::vector<std::string> rows;
  for (const ListLine& l : lines_) rows.push_back(l.text);
  // The search starts at the current row itself and does not wrap round to the top.
  const int row = FindNextUnread(rows, posts_->currentRow());
  if (row < 0) {
    ShowMessage(this, kNoUnreadPost);
    return;
  }
  // ShowPost is called directly because the row found may already be the current one, and then no
  // signal would come. Blocking keeps a real row change from opening the post twice.
  const QSignalBlocker quiet(posts_);
  posts_->setCurrentRow(row);
  ShowPost();
}

void BbsWindow::NewPost() {
  if (RunPostDialog(this, boardTitle_, boardDir_, std::nullopt) == 1) LoadPosts();
}

void BbsWindow::ChangePost() {
  if (!shown_) return;
  RunPostDialog(this, boardTitle_, boardDir_, shown_);
  // Runs whatever the dialog returned, and reads the record, body and attachments afresh from the
  // board.
  ShowPost();
}

void BbsWindow::DeletePost() {
  if (!shown_ || !AskOkCancel(this, "削除しますか？")) return;
  // A post that stays listed says why (DeleteEntry, through the net's prompt).
  (void)DeleteOwnPost(App().net, boardDir_, App().state.userNumber, lines_, posts_->currentRow());
  // Reloaded after a failure too, so that the list shows what the board now holds. The row and
  // lines_ passed above have to come from the same load.
  LoadPosts();
}

void BbsWindow::MailPoster() {
  if (!shown_) return;
  // Only the title is taken from the post; its text and attachments are not passed on.
  const ComposeFill fill = FillFromView(ComposeMode::kReply, shown_->PlainTitle(), "", "", {});
  RunMailDialog(this, UserNumberText(shown_->partner), &fill);
}

void BbsWindow::CopyOut() {
  const ListedAttachment* a = SelectedAttachment();
  if (!a) return;
  CopyOutAttachmentByDialog(this, *a);
}

void BbsWindow::OpenSelected() {
  if (const ListedAttachment* a = SelectedAttachment()) {
    OpenAttachmentOf(this, *a);
  }
}

void BbsWindow::SwitchAttachmentList() {
  paths_->setVisible(!paths_->isVisible());
  // Reads the state just set, so exactly one of the two lists is on view. The titles come first,
  // as the constructor hides paths_.
  titles_->setVisible(!paths_->isVisible());
}

void BbsWindow::resizeEvent(QResizeEvent* event) {
  FeatureWindow::resizeEvent(event);
  PlaceChildren();
}

// Places everything by hand from the row height h and the common button width. At a width of 600
// with bw 60, the button columns start at 460 and 530 and the lists are 440 wide, ending at 450.
// The board combo and the find field then get 215 each. The lowest button ends at 9 * h + 40,
// which the minimum height leaves room for.
void BbsWindow::PlaceChildren() {
  const int h = ControlRowHeight(Button(kBbsEnd));
  int bw = 2 * h;  // every button as wide as the widest caption needs
  for (const auto& [id, b] : buttons_) bw = std::max(bw, b->fontMetrics().horizontalAdvance(b->text()) + 12);
  const int W = width(), H = height();
  const int x2 = W - bw - 10, x1 = x2 - bw - 10, left = std::max(40, x1 - 20);
  // The board choice and the find field share the top row.
  const int half = (left - 10) / 2;
  boards_->setGeometry(10, 10, half, h);
  find_->setGeometry(20 + half, 10, left - half - 10, h);
  posts_->setGeometry(10, h + 20, left, 3 * h);
  // Both get the same rectangle, since they take turns in it.
  for (QListWidget* list : {paths_, titles_}) list->setGeometry(10, 4 * h + 30, left, 3 * h);
  // Takes the height that is left, less a margin of 10, and never falls below one row.
  body_->setGeometry(10, 7 * h + 40, left, std::max(h, H - 7 * h - 50));
  const std::pair<int, std::pair<int, int>> places[] = {
      {kBbsEnd, {x1, 10}},
      {kBbsNew, {x1, h + 20}},
      {kBbsChange, {x1, 2 * h + 20}},
      {kBbsDelete, {x1, 3 * h + 20}},
      {kBbsCopyOut, {x1, 4 * h + 30}},
      {kBbsOpen, {x1, 5 * h + 30}},
      {kBbsSwitch, {x1, 6 * h + 30}},
      {kBbsPrint, {x1, 7 * h + 40}},
      {kBbsCopy, {x1, 8 * h + 40}},
      {kBbsUnread, {x2, h + 20}},
      {kBbsReadCheck, {x2, 2 * h + 20}},
      {kBbsMail, {x2, 3 * h + 20}},
  };
  // A button without an entry in `places` would keep Qt's default geometry in the top left corner.
  for (const auto& [id, at] : places) Button(id)->setGeometry(at.first, at.second, bw, h);
  // Narrower, the post list would not show a poster and a title.
  setMinimumSize(2 * bw + 30 + DialogUnitsToPixels(posts_, 66 + 60), 9 * h + 60);
}

QWidget* OpenBulletinBoard(Opening opening) {
  return OpenFeatureWindow(
      Feature::kBbs, [] { return new BbsWindow; }, opening);
}

}  // namespace yoriai::ui
