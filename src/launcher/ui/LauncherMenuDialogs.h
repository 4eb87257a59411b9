#pragma once
// The launcher menu settings: the function and program region lists
// (dialog 974), a function region's rectangle (dialog 977) and the binding
// of a rectangle dragged out on the picture (dialog 978). Each Run...
// returns 1 after OK and 0 after ｷｬﾝｾﾙ; the region tables are the main
// window's and are reloaded from the launcher files when a dialog ends.
#include <QDialog>
#include <vector>

#include "launcher/LauncherRegions.h"

class QListWidget;
class QTabWidget;

namespace yoriai::ui {

class LauncherMenuDialog : public QDialog {
  Q_OBJECT
 public:
  LauncherMenuDialog(QWidget* owner, LauncherRegions& regions);
  void accept() override;
  void reject() override;

 private:
  void EditFunction(int line);
  void DeleteSelected();

  LauncherRegions& regions_;
  const LauncherRegions opened_;         // what ｷｬﾝｾﾙ puts back
  std::vector<ProgramRecord> programs_;  // the lines 1.. of list 1218, in order
  QListWidget* functionList_;
  QListWidget* programList_;
  QTabWidget* tabs_;
};

class RegionRectDialog : public QDialog {
  Q_OBJECT
 public:
  // Edits function slot `slot` (0..11).
  RegionRectDialog(QWidget* owner, LauncherRegions& regions, int slot);
  void accept() override;

 private:
  LauncherRegions& regions_;
  int slot_;
};

class MenuSelectDialog : public QDialog {
  Q_OBJECT
 public:
  MenuSelectDialog(QWidget* owner, LauncherRegions& regions, const Rect& selection);
  void accept() override;

 private:
  void Browse();

  LauncherRegions& regions_;
  Rect selection_;
};

int RunLauncherMenuDialog(QWidget* owner, LauncherRegions& regions);
int RunRegionRectDialog(QWidget* owner, LauncherRegions& regions, int slot);
int RunMenuSelectDialog(QWidget* owner, LauncherRegions& regions, const Rect& selection);

}  // namespace yoriai::ui
