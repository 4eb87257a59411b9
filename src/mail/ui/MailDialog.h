#pragma once
// The mail dialog (dialog 930): recipients from the user registry (the
// preset recipient selected), a title of at most 50 bytes, attachments with
// their titles, the body in an unwrapped and a wrapped editor, and 送信 or
// 親展 delivering to every selected recipient.
#include <QWidget>
#include <string>

#include "mail/Compose.h"

namespace yoriai::ui {

enum MailDialogControl : int {
  kMailRecipients = 1119,
  kMailNumbers = 1130,
  kMailRecipientLabel = 1150,
  kMailTitle = 1139,
  kMailAttachPaths = 1141,
  kMailAttachTitles = 1144,
  kMailStoredPaths = 1149,
  kMailBody = 1138,
  kMailWrappedBody = 1140,
  kMailSend = 1,
  kMailConfidential = 1172,
  kMailClose = 1116,
  kMailGroup = 1190,
  kMailSelectAll = 1189,
  kMailAttachAdd = 1142,
  kMailAttachDelete = 1143,
  kMailAttachSwitch = 1147,
  kMailInsertFile = 1255,
  kMailCut = 1175,
  kMailCopy = 1174,
  kMailPaste = 1173,
  kMailQuote = 1177,
  kMailWrap = 108,
};

// Runs the dialog modally, for a new mail (`fill` null) or starting with
// a reply, a reply with quote or a forward (FillFromView); the recipient
// list selects `recipient` (a number text; empty: nobody) unless the fill
// deselects every recipient. 1 when the mail was sent, 0 when it was
// closed without sending.
int RunMailDialog(QWidget* owner, const std::string& recipient, const ComposeFill* fill = nullptr);

}  // namespace yoriai::ui
