/*
 * Answers what a region number or a right-click action stands for, from two constant tables
 * indexed directly by those numbers. Each lookup checks its range before indexing, so numbers
 * straight from a setting or a file can be passed in.
 */
#include "launcher/LauncherFunctions.h"

#include <array>
#include <cstddef>

#include "launcher/LauncherRegions.h"

namespace yoriai {
namespace {

struct FunctionInfo {
  const char* name;
  Command command;
};

// The position is the function number, so the order is fixed: entry 4 gives both the label and
// kCmdChat for function 4. Moving a row would rebind regions already stored by number.
constexpr std::array<FunctionInfo, kFunctionCount> kFunctions = {{
    {"行先入力", kCmdStatusEntry},
    {"受信簿", kCmdReceived},
    {"送信簿", kCmdSent},
    {"掲示板", kCmdBulletinBoard},
    {"チャット", kCmdChat},
    {"メール", kCmdMail},
    {"電話メモ", kCmdPhoneMemo},
    {"メッセージ", kCmdMessage},
    {"行先掲示板", kCmdBoard},
    {"メモ", kCmdMemo},
    {"接続名一覧", kCmdConnectedUsers},
    {"カレンダー", kCmdCalendar},
}};

// Indexed by the action number; action 8 is already past the end and gives kCmdNone.
constexpr std::array<Command, 8> kRightClickCommands = {kCmdStatusEntry,   kCmdReceived, kCmdSent,
                                                        kCmdBulletinBoard, kCmdChat,     kCmdMail,
                                                        kCmdPhoneMemo,     kCmdMessage};

// Program slots beyond the tenth are loaded and drawn around, but never act.
constexpr int kActingPrograms = 10;

bool IsFunction(int function) { return function >= 0 && function < kFunctionCount; }

}  // namespace

const char* FunctionName(int function) {
  return IsFunction(function) ? kFunctions[size_t(function)].name : nullptr;
}

Command FunctionCommand(int function) {
  return IsFunction(function) ? kFunctions[size_t(function)].command : kCmdNone;
}

Command RightClickCommand(int action) {
  return action >= 0 && size_t(action) < kRightClickCommands.size() ? kRightClickCommands[size_t(action)]
                                                                    : kCmdNone;
}

bool RegionActs(int number) {
  // Programs 101 to 110 pass and 111 does not, although twenty slots are loaded.
  return IsFunction(number) ||
         (number >= kFirstProgramRegion && number < kFirstProgramRegion + kActingPrograms);
}

}  // namespace yoriai
