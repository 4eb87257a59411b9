#pragma once
// The received-list window (YraRcvList, placement "RcvList") and the
// sent-list window (YraSndList, "SndList"): one window class for both, the
// list type telling them apart. Each lists the user's own rcvlst.yra or
// sndlst.yra newest first, a mail or phone picture on every line and
// confidential lines in red when ConfidentialColor is 1; a double click
// opens the item (a confidential one after the password), 削除 deletes the
// selected lines and ログ exports them to a log file.
//
// The received list refills whenever it becomes active, the sent list
// only when it is not activated by a mouse click; neither refills while
// one of its own message boxes or its log export is open.
#include <QListWidget>
#include <QPushButton>
#include <vector>

#include "store/ListFile.h"
#include "ui/FeatureWindow.h"
#include "ui/FindField.h"

namespace yoriai::ui {

enum MailListControl : int {
  kMailList = 1148,
  kMailListEnd = 2,
  kMailListDelete = 1136,
  kMailListLog = 1198
};

class MailListWindow final : public FeatureWindow {
  Q_OBJECT
 public:
  explicit MailListWindow(int type);  // kListReceived or kListSent

  void Refill();
  // Opens the item of the current line, then refills.
  void OpenCurrent();
  void DeleteSelected();
  void ExportLog();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  std::vector<int> SelectedRows() const;
  // The selected lines appended to the mbox at `path` (after the question
  // when it exists); what was left out is told in one box.
  void ExportMbox(const std::string& path);

  int type_;
  bool refreshEnabled_ = true;
  bool holdNextActivation_ = false;
  std::vector<ListLine> lines_;
  QListWidget* list_;
  QPushButton* end_;
  QPushButton* delete_;
  QPushButton* log_;
  FindField* find_;
};

// Brings the window to the front, or creates it (OpenFeatureWindow).
QWidget* OpenReceivedList(Opening opening = Opening::kByUser);
QWidget* OpenSentList();

// The desktop notice of new mail: the sender and title of the newest
// unread item of the received list, or for a phone memo its caller and the
// colleague who took the call; empty when there is none.
QString NewestUnreadNotice();

}  // namespace yoriai::ui
