#pragma once
// The board window (YraBord): everybody's whereabouts from the display
// list, one or two lines per person, with the status entry on a double
// click and the quick present action on the right button.
#include <QWidget>

namespace yoriai::ui {

// The buttons that act on the selected person, enabled while a person's
// row is selected.
enum BoardPersonButton : int {
  kBoardMailButton = 1256,       // the mail dialog to the person
  kBoardPhoneMemoButton = 1227,  // the phone-memo dialog to the person
  kBoardMessageButton = 1138,    // the message dialog to the person
  kBoardPhoneMemosButton = 106,  // the person's received phone memos
  kBoardScheduleButton = 1304,   // 予定表: the person's week beside the user's own
};

// Raises the open board window or opens one.
QWidget* OpenBoardWindow();

}  // namespace yoriai::ui
