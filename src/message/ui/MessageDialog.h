#pragma once
// The message dialog (dialog 950): recipients from the user registry (the
// preset recipient selected), a message of at most 300 bytes, 送信 and the
// list and clipboard buttons. 同報 selects a broadcast group's members
// through the chooser the mail feature registers; without one it stays
// disabled.
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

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

// Lets the user choose a broadcast group (modal, owned by the given
// window); the members' user numbers, or nullopt when nothing was chosen.
using GroupChooser = std::function<std::optional<std::vector<int>>(QWidget* owner)>;
void SetMessageGroupChooser(GroupChooser chooser);

// Runs the dialog modally; 1 when the message was sent, 0 when it was
// closed without sending.
int RunMessageDialog(QWidget* owner);

}  // namespace yoriai::ui
