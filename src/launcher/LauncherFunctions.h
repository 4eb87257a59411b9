#pragma once
// What the launcher's built-in functions and the right-click actions do:
// each names a command of the main window. The windows only carry them out.
namespace yoriai {

// Command ids of the main window: its menus, the launcher functions and
// the right-click actions. The status entry for the current user has no
// menu item; it is command 0.
enum Command : int {
  kCmdNone = -1,
  kCmdStatusEntry = 0,
  kCmdEnvironment = 102,
  kCmdVersion = 103,
  kCmdExit = 104,
  kCmdDestinations = 105,
  kCmdBoard = 106,
  kCmdPhoneMemo = 107,
  kCmdReceived = 108,
  kCmdSent = 109,
  kCmdMail = 110,
  kCmdLauncherMenu = 111,
  kCmdMessage = 112,
  kCmdBulletinBoard = 113,
  kCmdConnectedUsers = 115,
  kCmdPasswordChange = 118,
  kCmdChat = 119,
  kCmdMemo = 120,
  kCmdCalendar = 122,
};

// The built-in functions 0 to 11.
constexpr int kFunctionCount = 12;

// The name of a built-in function (UTF-8), also its label on the picture
// and in the launcher menu settings; nullptr outside 0..11.
const char* FunctionName(int function);

// The command a built-in function carries out; kCmdNone outside 0..11.
Command FunctionCommand(int function);

// The command of right-click action `action` (setting Rclk, 0..7);
// kCmdNone for any other value: such a right click does nothing.
Command RightClickCommand(int action);

// True for the regions a click acts on: functions 0..11, programs 101..110.
bool RegionActs(int number);

}  // namespace yoriai
