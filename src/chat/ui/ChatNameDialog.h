#pragma once
// Dialog 510: the handle name under which the user enters the chat room.
#include <QWidget>
#include <optional>
#include <string>

namespace yoriai::ui {

// The handle name in Shift-JIS (at most 20 bytes; the user's display name
// when left empty), or nullopt when cancelled.
std::optional<std::string> RunChatNameDialog(QWidget* owner);

}  // namespace yoriai::ui
