#pragma once
// The main window's client area: the launcher picture with its scroll bars,
// the regions under the pointer (hand cursor and label), left-click
// activation and the right-drag that assigns a new region. For the
// keyboard and assistive technology each acting region is also a button
// over the picture, named by its label: Tab takes them in order
// (functions, then programs), the arrow keys move to the nearest one in
// their direction, Enter or Space runs it; the one with the focus is
// framed and its label shown.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QImage>
#include <QString>
#include <functional>
#include <vector>

#include "launcher/LauncherFunctions.h"
#include "launcher/LauncherPicture.h"
#include "launcher/LauncherRegions.h"

namespace yoriai::ui {

class LauncherView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // The region tables belong to the main window; the view and the launcher
  // menu dialogs change them.
  explicit LauncherView(LauncherRegions& regions, QWidget* parent = nullptr);

  // Loads yra.bmp; a failure shows its warning and emits pictureFailed().
  bool LoadPicture();
  QSize PictureSize() const { return image_.size(); }
  const Rect& Selection() const { return picture_.selection; }
  // The label drawn while the pointer is over a region; empty otherwise.
  const QString& HoverLabel() const { return label_; }
  // Where the label stands: x = 30, 20 pixels above the bottom.
  QRect LabelStrip() const;

  // Which regions show the hand cursor and their label and act on a
  // click; by default every function 0..11 and program 101..110.
  void SetRegionFilter(std::function<bool(int number)> acts);
  // Builds the regions' buttons again after the tables or the filter changed.
  void RefreshRegions();

  QSize sizeHint() const override;

 signals:
  // Left button released over a function (0..11) or program (101..110) region.
  void regionActivated(int number);
  // The picture could not be loaded; the program ends with code 3.
  void pictureFailed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPoint PicturePoint(const QPoint& client) const;
  void SetScrollRanges();
  void Step(QScrollBar* bar, ScrollRequest request, int clientExtent);
  // The region under a client point that acts; -1 for none.
  int ActingRegionAt(const QPoint& client) const;
  void ShowRegionUnder(const QPoint& client);
  void SetLabel(const QString& label);
  void FinishSelection();
  void PlaceRegionButtons();

  LauncherRegions& regions_;
  std::function<bool(int)> acts_ = RegionActs;
  LauncherPicture picture_;
  QImage image_;
  QString label_;
  QPoint anchor_;
  bool tracking_ = false;
  bool settingRanges_ = false;
  std::vector<QAbstractButton*> regionButtons_;
  QButtonGroup* regionGroup_ = nullptr;  // arrow keys move within it
};

}  // namespace yoriai::ui
