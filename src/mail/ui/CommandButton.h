#pragma once
// A push button of a dialog's button column, with its control id, that
// Enter does not press unless it is the dialog's default.
#include <QBoxLayout>
#include <QPushButton>
#include <functional>

#include "ui/WindowHelpers.h"

namespace yoriai::ui {

inline QPushButton* AddCommandButton(QWidget* dialog, QBoxLayout* column, int id, const char* text,
                                     const std::function<void()>& action) {
  auto* button = new QPushButton(text, dialog);
  SetControlId(button, id);
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, dialog, action);
  column->addWidget(button);
  return button;
}

}  // namespace yoriai::ui
