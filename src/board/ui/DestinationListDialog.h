#pragma once
// The personal destination list (dialog 320): the destinations the status
// entry offers the user besides the shared ones.
#include <QWidget>

namespace yoriai::ui {

// 1 after OK replaced the current user's list, 0 when cancelled.
int RunDestinationListDialog(QWidget* owner);

}  // namespace yoriai::ui
