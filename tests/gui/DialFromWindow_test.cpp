// Dialling from a window: the modem of the local settings, the program's
// message boxes, the wait cursor gone before any box opens.
#include "phone/ui/DialFromWindow.h"

#include <QApplication>
#include <QWidget>

#include "Bytes.h"
#include "GuiTest.h"
#include "PtyModem.h"

namespace yoriai::test {
namespace {

// Puts a pseudo-terminal modem behind the local settings and notes, at the moment a box opens,
// what the modem has received and whether the wait cursor is up.
class DialFromWindowTest : public GuiTest {
 protected:
  PtyModem modem;
  QWidget owner;
  std::string receivedAtBox;
  bool waitCursorAtBox = false;

  DialFromWindowTest() {
    WriteFileText(tmp / "config/yoriai/yra.ini", "[Modem]\r\nType=1\r\nDevice1=" + modem.device() + "\r\n");
    // The state has to be taken inside the hook, because once DialFromWindow returns the line is
    // hung up and the cursor is gone either way.
    ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& r) {
      boxes.push_back(r);
      // Reading up to the line end here proves that the dial command went out before the box asked
      // for the handset.
      if (r.text == kPickUpHandsetMessage) receivedAtBox = modem.ReceivedThrough("\r\n");
      waitCursorAtBox = QApplication::overrideCursor() != nullptr;
      return QMessageBox::Ok;
    });
  }
};

TEST_F(DialFromWindowTest, DialsWithTheLocalModemSettingsAndHangsUpAfterTheBox) {
  EXPECT_EQ(ui::DialFromWindow(&owner, "03-123-456"), DialResult::kDialled);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Yoriai");
  EXPECT_EQ(boxes[0].text, "受話器をとって下さい");
  EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
  EXPECT_EQ(receivedAtBox, "ATDT03-123-456\r\n");
  EXPECT_FALSE(waitCursorAtBox);
  // The text received is cumulative, so the dial command stands before the hang-up that follows
  // the box.
  EXPECT_EQ(modem.ReceivedThrough("ATH\r\n"), "ATDT03-123-456\r\nATH\r\n");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DialFromWindowTest, ARefusedNumberIsABoxAndLeavesNoWaitCursor) {
  EXPECT_EQ(ui::DialFromWindow(&owner, Sjis("内線12")), DialResult::kRefused);
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"電話番号として認識できない文字があります"});
  EXPECT_FALSE(waitCursorAtBox);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace yoriai::test
