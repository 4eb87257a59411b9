#pragma once
// Dialog 931, the views of one mail: the received view (sender, time,
// title, body, attachments; reply, quoted reply, forward, copying out and
// opening attachments, printing) and the sent view (the same parts,
// addressed to the recipient, without reply, print or attachment actions).
// The views write nothing: the list window marked the item before.
#include <QString>
#include <QWidget>
#include <functional>

#include "launcher/LaunchProgram.h"
#include "mail/Compose.h"
#include "store/ListRecord.h"

namespace yoriai::ui {

enum MailViewControl : int {
  kViewTime = 1233,
  kViewPartner = 1135,
  kViewTitle = 1139,
  kViewTitles = 1144,
  kViewSources = 1141,
  kViewStored = 1149,
  kViewBody = 1138,
  kViewWrappedBody = 1140,
  kViewCopyOut = 1142,
  kViewOpen = 107,
  kViewSwitchList = 1147,
  kViewPrint = 1175,
  kViewCopy = 1174,
  kViewWrap = 108,
  kViewReply = 1189,
  kViewForward = 1190,
  kViewQuote = 1191,
  kViewEnd = 2,
};

// Starts the program of 実行 (tests); null: the default starter.
void SetAttachmentStarter(ProgramStarter* starter);

// Runs the view of `record`, an item of the current user's received list
// (`sent` false) or sent list. The partner becomes the preset recipient.
void RunMailView(QWidget* owner, const ListRecord& record, bool sent);

// The dialog itself, for RunMailView and the tests that look at it.
QDialog* CreateMailView(QWidget* owner, const ListRecord& record, bool sent);

}  // namespace yoriai::ui
