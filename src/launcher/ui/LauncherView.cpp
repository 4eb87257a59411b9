/*
 * A scrolling view of the launcher picture turns mouse and keyboard input into region numbers,
 * sent out through regionActivated. Events arrive in client coordinates while the tables, the
 * selection and the button rectangles use picture coordinates; PicturePoint links the two by
 * adding the scroll positions. The buttons hold copies of their rectangle and label, so
 * RefreshRegions must follow a change to the tables or the filter. Hovering and keyboard focus
 * share one label. A right-button drag runs from press through moves to release, and then
 * FinishSelection offers the rectangle for binding.
 */
#include "launcher/ui/LauncherView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "launcher/LauncherMenu.h"
#include "launcher/ui/LauncherMenuDialogs.h"
#include "ui/AppContext.h"
#include "ui/MessageBox.h"

namespace yoriai::ui {
namespace {

constexpr int kLabelLeft = 30;
constexpr int kLabelRise = 20;

QImage ImageOf(const Dib& dib) {
  QImage image(dib.width, dib.height, QImage::Format_RGB32);
  for (int y = 0; y < dib.height; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
    // Source rows lie width pixels apart without a gap: row 2 of a 640-pixel-wide picture starts
    // at index 1280. The destination goes through scanLine, so nothing here depends on QImage's
    // own row length. Pixel values are copied unchanged.
    std::copy_n(dib.pixels.begin() + ptrdiff_t(y) * dib.width, dib.width, line);
  }
  return image;
}

// Rect leaves out its right and bottom edges, while QRect's two-corner constructor includes both
// corners. {10, 20, 110, 60} becomes (10, 20) to (109, 59), which is 100 by 40.
QRect QtRect(const Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// A region as a button over the picture, for the keyboard and assistive
// technology; the mouse goes through it to the picture.
class RegionButton final : public QAbstractButton {
 public:
  // The rectangle is kept in picture coordinates so that the button can be placed again after each
  // scroll without going back to the tables.
  RegionButton(int number, const Rect& rect, const QString& label, QWidget* viewport)
      : QAbstractButton(viewport), number_(number), rect_(QtRect(rect)) {
    setAccessibleName(label);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  int number() const { return number_; }
  const QRect& pictureRect() const { return rect_; }

 protected:
  // The focus mark: black, white and black lines, of which one shows on
  // any picture.
  void paintEvent(QPaintEvent*) override {
    // Without the focus nothing is painted, and the picture shows through.
    if (!hasFocus()) return;
    QPainter painter(this);
    for (int i = 0; i < 3; ++i) {
      painter.setPen(i == 1 ? Qt::white : Qt::black);
      // Each pass moves in by one pixel. The extra -1 makes up for drawRect's outer edge: on a 100
      // by 40 button the first frame covers pixels 0 to 99 and 0 to 39.
      painter.drawRect(rect().adjusted(i, i, -1 - i, -1 - i));
    }
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Enter clicks at once. Other keys go to the base class, which handles Space and moves the
    // focus within the button group for the arrow keys.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return click();
    QAbstractButton::keyPressEvent(event);
  }

 private:
  int number_;
  QRect rect_;
};

}  // namespace

LauncherView::LauncherView(LauncherRegions& regions, QWidget* parent)
    : QAbstractScrollArea(parent), regions_(regions) {
  setFrameShape(QFrame::NoFrame);
  // Without tracking, move events arrive only while a mouse button is held, and hovering would
  // show neither hand nor label.
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // The Part's line and page steps replace Qt's own for the bars' arrows and troughs.
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
    // Qt emits this signal after it has moved the slider position but before the value follows.
    // value() is therefore still the old position, and setting the slider position here overrides
    // Qt's own step.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
      const bool horizontal = bar == horizontalScrollBar();
      const int extent = horizontal ? viewport()->width() : viewport()->height();
      const int current = bar->value();
      int step = 0;
      switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
          step = ScrollStep(ScrollRequest::kLineBack, extent);
          break;
        case QAbstractSlider::SliderSingleStepAdd:
          step = ScrollStep(ScrollRequest::kLineForward, extent);
          break;
        case QAbstractSlider::SliderPageStepSub:
          step = ScrollStep(ScrollRequest::kPageBack, extent);
          break;
        case QAbstractSlider::SliderPageStepAdd:
          step = ScrollStep(ScrollRequest::kPageForward, extent);
          break;
        // Other actions, such as dragging the slider, keep the position Qt chose.
        default:
          return;
      }
      // A step past an end stops there: value 90 with step 20 and maximum 100 gives 100.
      bar->setSliderPosition(std::clamp(current + step, bar->minimum(), bar->maximum()));
    });
  }
}

// The filter is called without a check for emptiness, and calling an empty std::function throws,
// so a callable one must be passed. It decides which buttons exist, hence the rebuild.
void LauncherView::SetRegionFilter(std::function<bool(int number)> acts) {
  acts_ = std::move(acts);
  RefreshRegions();
}

void LauncherView::RefreshRegions() {
  if (!regionGroup_) {
    regionGroup_ = new QButtonGroup(this);
    // The group serves arrow-key movement, not a choice of one button among several.
    regionGroup_->setExclusive(false);
  }
  // Later: the button whose click ran the command that changed the
  // regions may still be on the stack.
  for (QAbstractButton* button : regionButtons_) {
    // Leaving the group and hiding take effect at once, so an old button cannot take the focus
    // while its deletion is pending. Clearing the list afterwards keeps PlaceRegionButtons away
    // from it.
    regionGroup_->removeButton(button);
    button->hide();
    button->deleteLater();
  }
  regionButtons_.clear();
  auto add = [this](int number, const Rect& rect) {
    // Unassigned slots have an empty rectangle and get no button, nor do regions the filter turns
    // down.
    if (rect.Empty() || !acts_(number)) return;
    auto* button =
        new RegionButton(number, rect, QString::fromStdString(RegionLabel(regions_, number)), viewport());
    connect(button, &QAbstractButton::clicked, this, [this, number] { emit regionActivated(number); });
    // The view learns of a button gaining or losing the focus only through this filter.
    button->installEventFilter(this);
    regionGroup_->addButton(button);
    regionButtons_.push_back(button);
    // A child added to a parent that is already visible stays hidden until it is shown.
    button->show();
  };
  // Tab follows the order in which the widgets are created, so these two loops also set the Tab
  // order.
  for (const FunctionSlot& s : regions_.functions) add(s.number, s.rect);
  for (const ProgramSlot& s : regions_.programs) add(s.number, s.rect);
  PlaceRegionButtons();
  viewport()->update();
}

void LauncherView::PlaceRegionButtons() {
  const QPoint origin = PicturePoint({0, 0});
  for (QAbstractButton* button : regionButtons_) {
    // With the horizontal bar at 50, a region whose left edge is 200 goes to x = 150. The cast
    // holds because RefreshRegions puts nothing but RegionButtons in the list.
    button->setGeometry(static_cast<RegionButton*>(button)->pictureRect().translated(-origin));
  }
}

bool LauncherView::eventFilter(QObject* watched, QEvent* event) {
  // The region with the focus is in view and shows its label.
  if (event->type() == QEvent::FocusIn) {
    if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
      const QRect r = static_cast<RegionButton*>(button)->pictureRect();
      QScrollBar* h = horizontalScrollBar();
      QScrollBar* v = verticalScrollBar();
      const QSize room = viewport()->size();
      // Each axis scrolls only when the region is not wholly in view. A view 300 wide at position
      // 100 shows 100 to 399, so a right edge at 420 brings the region's left edge to the start of
      // the view, as far as the bar's range allows.
      if (r.left() < h->value() || r.right() >= h->value() + room.width()) h->setValue(r.left());
      if (r.top() < v->value() || r.bottom() >= v->value() + room.height()) v->setValue(r.top());
      // Must come after the scrolling, because scrollContentsBy clears the label.
      SetLabel(button->accessibleName());
    }
  } else if (event->type() == QEvent::FocusOut) {
    SetLabel({});
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

// The image is set first because the scroll ranges are worked out from its size. After a failure
// it is null, and the signal goes out only once the ranges and buttons match that.
bool LauncherView::LoadPicture() {
  const bool loaded = LoadPictureFile(App().config, App().launcherDirs, picture_);
  image_ = loaded ? ImageOf(picture_.dib) : QImage();
  SetScrollRanges();
  RefreshRegions();
  viewport()->update();
  if (!loaded) emit pictureFailed();
  return loaded;
}

QSize LauncherView::sizeHint() const { return image_.isNull() ? QSize(640, 400) : image_.size(); }

QRect LauncherView::LabelStrip() const {
  return QRect(QPoint(kLabelLeft, viewport()->height() - kLabelRise), viewport()->rect().bottomRight());
}

QPoint LauncherView::PicturePoint(const QPoint& client) const {
  return client + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void LauncherView::SetScrollRanges() {
  // Changing a range can show or hide a bar, which resizes the viewport and leads back here
  // through resizeEvent. The flag cuts off that inner call.
  if (settingRanges_) return;
  settingRanges_ = true;
  // A picture that fits the area without scroll bars needs none; the bars'
  // own room must not make it look too big for the area.
  const QSize room =
      image_.width() <= maximumViewportSize().width() && image_.height() <= maximumViewportSize().height()
          ? maximumViewportSize()
          : viewport()->size();
  const ScrollRanges r = ScrollRangesFor(image_.width(), image_.height(), room.width(), room.height());
  // Has to be asked before the ranges are set, since setRange pulls the current values into the
  // new range.
  if (r.NeedRepaint(horizontalScrollBar()->value(), verticalScrollBar()->value())) viewport()->update();
  horizontalScrollBar()->setRange(0, r.horizontalMax);
  verticalScrollBar()->setRange(0, r.verticalMax);
  settingRanges_ = false;
}

void LauncherView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  SetScrollRanges();
}

void LauncherView::scrollContentsBy(int dx, int dy) {
  // The label goes with the region it named; the picture moves under the
  // pointer, and the next move shows what is under it now.
  if (label_.isEmpty()) {
    // Shifts the pixels already drawn and repaints only what is uncovered. The label is fixed to
    // the viewport and would be carried along, so the other branch repaints everything.
    viewport()->scroll(dx, dy);
  } else {
    label_.clear();
    viewport()->update();
  }
  // The positions are worked out afresh from the scroll bars, so they come out right whether or
  // not viewport()->scroll has already moved the buttons.
  PlaceRegionButtons();
}

bool LauncherView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave) SetLabel({});
  return QAbstractScrollArea::viewportEvent(event);
}

void LauncherView::Step(QScrollBar* bar, ScrollRequest request, int clientExtent) {
  // setValue limits the result to the bar's range, so no check is needed at the ends.
  bar->setValue(bar->value() + ScrollStep(request, clientExtent));
}

// These keys scroll when the view itself has the focus. Home and End page sideways, as PageUp and
// PageDown do vertically.
void LauncherView::keyPressEvent(QKeyEvent* event) {
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  const int w = viewport()->width();
  const int ht = viewport()->height();
  switch (event->key()) {
    case Qt::Key_PageUp:
      return Step(v, ScrollRequest::kPageBack, ht);
    case Qt::Key_PageDown:
      return Step(v, ScrollRequest::kPageForward, ht);
    case Qt::Key_Home:
      return Step(h, ScrollRequest::kPageBack, w);
    case Qt::Key_End:
      return Step(h, ScrollRequest::kPageForward, w);
    case Qt::Key_Left:
      return Step(h, ScrollRequest::kLineBack, w);
    case Qt::Key_Right:
      return Step(h, ScrollRequest::kLineForward, w);
    case Qt::Key_Up:
      return Step(v, ScrollRequest::kLineBack, ht);
    case Qt::Key_Down:
      return Step(v, ScrollRequest::kLineForward, ht);
    default:
      QAbstractScrollArea::keyPressEvent(event);
  }
}

void LauncherView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // Covers the area beside and below a picture smaller than the view, and all of it when there is
  // no picture.
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Window));
  const QPoint origin = PicturePoint({0, 0});
  painter.drawImage(-origin, image_);
  if (!picture_.selection.Empty()) {
    // The frame inverts what lies under it, so it shows on any picture.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    // White under the difference mode gives 255 minus what is there: a channel of 200 becomes 55.
    painter.setPen(Qt::white);
    painter.drawRect(QtRect(picture_.selection).translated(-origin).adjusted(0, 0, -1, -1));
    // Back to normal painting, or the label's white box would invert the picture too.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  if (!label_.isEmpty()) {
    const QRect strip = LabelStrip();
    const QRect text = painter.fontMetrics().boundingRect(label_).translated(strip.topLeft());
    // Only the width of the measured text is used: 60 pixels of text make a box 64 wide. The
    // height comes from the font, so it is the same for each label.
    QRect box(strip.topLeft(), QSize(text.width() + 4, painter.fontMetrics().height()));
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label_);
  }
}

int LauncherView::ActingRegionAt(const QPoint& client) const {
  const QPoint p = PicturePoint(client);
  const int number = RegionAt(regions_, p.x(), p.y());
  // A region the filter turns down counts as bare picture, for hovering and clicking alike.
  return acts_(number) ? number : -1;
}

void LauncherView::ShowRegionUnder(const QPoint& client) {
  const int number = ActingRegionAt(client);
  viewport()->setCursor(number >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  SetLabel(number >= 0 ? QString::fromStdString(RegionLabel(regions_, number)) : QString());
}

void LauncherView::SetLabel(const QString& label) {
  // Mouse moves within one region bring the same label again and again; this saves a repaint for
  // each.
  if (label == label_) return;
  label_ = label;
  viewport()->update(LabelStrip());
}

void LauncherView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint client = event->position().toPoint();
  // During a drag only the selection follows the pointer; cursor and label are left alone. The
  // anchor is in picture coordinates, so it stays on its spot if the view scrolls meanwhile.
  if (tracking_) {
    const QPoint p = PicturePoint(client);
    picture_.selection = NormalizedRect(anchor_.x(), anchor_.y(), p.x(), p.y());
    viewport()->update();
    return;
  }
  ShowRegionUnder(client);
}

void LauncherView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) return QAbstractScrollArea::mousePressEvent(event);
  anchor_ = PicturePoint(event->position().toPoint());
  // Starts as a rectangle without size at the anchor, which also drops any earlier selection.
  picture_.selection = {anchor_.x(), anchor_.y(), anchor_.x(), anchor_.y()};
  tracking_ = true;
  viewport()->update();
}

void LauncherView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint client = event->position().toPoint();
  if (event->button() == Qt::RightButton && tracking_) {
    const QPoint p = PicturePoint(client);
    picture_.selection = NormalizedRect(anchor_.x(), anchor_.y(), p.x(), p.y());
    // Cleared before FinishSelection, which can run a modal dialog; a move arriving later must not
    // resize the selection again.
    tracking_ = false;
    return FinishSelection();
  }
  if (event->button() == Qt::LeftButton) {
    // The region under the release counts, wherever the button went down.
    if (const int number = ActingRegionAt(client); number >= 0) emit regionActivated(number);
  }
}

void LauncherView::FinishSelection() {
  const Rect selection = picture_.selection;
  if (!selection.Empty()) {
    // An occupied area is refused before the dialog opens, so nothing is typed in vain.
    if (SelectionIsFree(regions_, selection)) {
      RunMenuSelectDialog(this, regions_, selection);
      // Runs whatever the dialog returned, so the buttons match the tables in either case.
      RefreshRegions();
    } else {
      ShowMessage(this, "選択範囲には既に機能またはプログラムが割り当ててあります。");
    }
  }
  // Cleared only now so that the frame stays visible behind the dialog or the message. The same
  // step follows binding, cancel and refusal.
  picture_.selection = {};
  viewport()->update();
}

}  // namespace yoriai::ui
