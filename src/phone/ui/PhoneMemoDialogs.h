#pragma once
// The phone-memo windows: the memo pad a call is noted on (dialog 900),
// the view of one received or sent memo (dialog 901) and a person's
// received memos opened from the board window (dialog 981).
#include <QWidget>
#include <string>

#include "store/ListRecord.h"

namespace yoriai::ui {

enum PhoneMemoControl : int {
  kTelRecipientList = 1119,
  kTelNumberList = 1130,
  kTelRecipientLabel = 1150,
  kTelTime = 1120,
  kTelCaller = 1121,
  kTelCallBack = 1126,  // 1126 to 1128: the call-back choices 1 to 3
  kTelWillCall = 1127,
  kTelMessageLeft = 1128,
  kTelNumber = 1133,
  kTelMessage = 1138,
  kTelTaker = 1135,
  kTelSend = 1,
  kTelCancel = 1116,
  kTelCut = 1175,
  kTelCopy = 1174,
  kTelPaste = 1173,
  kTelClose = 2,
  kTelDial = 1014,
  kTelMemoList = 1148,
};

// Dialog 900, modal: a memo for the selected recipients (`recipient`, a
// number text, selected at opening; empty: nobody), timed when the dialog
// opened. 1 sent, 0 closed without sending.
int RunPhoneMemoDialog(QWidget* owner, const std::string& recipient);

// Dialog 901, modal: the memo `record` of the current user's received list
// (`sent` false; its 電話 dials the caller's number) or sent list. The
// record is the one the list opened (and marked read); nothing is written
// here.
int ShowPhoneMemoDialog(QWidget* owner, const ListRecord& record, bool sent);

// Dialog 981, modal: the phone memos in the received list of the person
// with number text `personNumberText`. Nothing is marked read.
int RunPhoneMemoListDialog(QWidget* board, const std::string& personNumberText);

}  // namespace yoriai::ui
