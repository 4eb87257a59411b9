#pragma once
// The board window (YraBord): everybody's whereabouts from the display
// list, one or two lines per person, with the status entry on a double
// click and the quick present action on the right button.
#include <QWidget>
#include <functional>
#include <string>

namespace yoriai::ui {

// The buttons that act on the selected person.
enum BoardPersonButton : int {
  kBoardMailButton = 1256,
  kBoardPhoneMemoButton = 1227,
  kBoardMessageButton = 1138,
  kBoardPhoneMemosButton = 106,  // the person's received phone memos
  kBoardScheduleButton = 1304,   // 予定表: the person's week beside the user's own
};

// What a person button opens for the selected person's number text; the
// mail, phone memo and message features register theirs. A button without
// one (or whose action was set empty) stays disabled.
using BoardPersonAction = std::function<void(QWidget* board, const std::string& numberText)>;
void SetBoardPersonAction(int buttonId, BoardPersonAction action);

// Raises the open board window or opens one.
QWidget* OpenBoardWindow();

}  // namespace yoriai::ui
