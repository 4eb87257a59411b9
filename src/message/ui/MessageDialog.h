#pragma once
// The message dialog (dialog 950): recipients from the user registry, a
// message of at most 300 bytes, 送信 and the list and clipboard buttons.
// 同報 selects the members of one of mail's broadcast groups.
#include <QWidget>
#include <string>

namespace yoriai::ui {

enum MessageDialogControl : int {
  kMsgRecipientList = 1119,
  kMsgNumberList = 1130,
  kMsgRecipientLabel = 1150,
  kMsgEdit = 1138,
  kMsgSend = 1,
  kMsgClose = 1116,
  kMsgGroup = 1190,
  kMsgSelectAll = 1189,
  kMsgCut = 1175,
  kMsgCopy = 1174,
  kMsgPaste = 1173,
};

// Runs the dialog modally, the recipient list selecting `recipient` (a
// number text; empty: nobody); 1 when the message was sent, 0 when it was
// closed without sending.
int RunMessageDialog(QWidget* owner, const std::string& recipient);

}  // namespace yoriai::ui
