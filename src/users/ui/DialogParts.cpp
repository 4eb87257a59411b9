#include "users/ui/DialogParts.h"

#include "ui/QtText.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {

QPushButton* AddOkCancel(QDialog* dialog, QBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton("OK");
  SetControlId(ok, 1);
  ok->setDefault(true);
  auto* cancel = new QPushButton("ｷｬﾝｾﾙ");
  SetControlId(cancel, 2);
  QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(0); });
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addStretch();
  layout->addLayout(row);
  return ok;
}

QLineEdit* MakeEdit(int id, int maxBytes, QLineEdit::EchoMode echo) {
  auto* edit = new QLineEdit;
  SetControlId(edit, id);
  edit->setEchoMode(echo);
  LimitEditText(edit, maxBytes);
  return edit;
}

std::string EditSjis(const QLineEdit* edit) { return ToSjis(edit->text()).value_or(std::string{}); }

}  // namespace yoriai::ui
