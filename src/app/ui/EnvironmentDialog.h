#pragma once
// The environment settings dialog (220): five pages of settings and the
// display order of the destination board. Nothing is stored until OK,
// which writes everything at once (SaveEnvironmentSettings); キャンセル
// discards every change.
#include <QDialog>
#include <array>
#include <optional>
#include <string>

#include "app/EnvironmentSettings.h"

class QButtonGroup;
class QLineEdit;
class QTabWidget;

namespace yoriai::ui {

class EnvironmentDialog final : public QDialog {
 public:
  // Loads the values from ui::App(); the 全般 page is shown first.
  explicit EnvironmentDialog(QWidget* owner);

  // OK: writes everything and ends with 1; stays open when a text holds a
  // character Shift-JIS cannot store.
  // キャンセル (reject) ends with 0 and writes nothing.
  void accept() override;

 private:
  QWidget* BuildGeneralPage();
  QWidget* BuildTimerPage();
  QWidget* BuildSoundPage();
  QWidget* BuildModemPage();
  QWidget* BuildDisplayOrderPage();
  void EnableModemChoices(bool enable);
  // The device edit shows the checked port's device (COM1's when none is);
  // what it holds is kept for that port when another one is checked.
  int DevicePort() const;
  void KeepDevice();
  // The values as the controls hold them; nullopt (after a message) when
  // a text cannot be stored.
  std::optional<EnvironmentSettings> ReadControls();

  EnvironmentSettings loaded_;
  QTabWidget* tabs_ = nullptr;
  QButtonGroup* rclk_ = nullptr;
  QButtonGroup* modemUse_ = nullptr;
  QButtonGroup* modemPort_ = nullptr;
  QButtonGroup* modemType_ = nullptr;
  QButtonGroup* modemBps_ = nullptr;
  QLineEdit* modemDevice_ = nullptr;
  int devicePort_ = 1;                                // the port modemDevice_ shows
  std::array<std::string, kModemPortCount> devices_;  // as edited, one per port
};

// Runs the dialog modally on ui::App(); 1 after OK, 0 after キャンセル.
int RunEnvironmentDialog(QWidget* owner);

}  // namespace yoriai::ui
