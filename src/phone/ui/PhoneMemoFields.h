#pragma once
// The memo form every phone-memo dialog shows: the time of the call, the
// caller, the three call-back choices with the number, the message and the
// taker. Editable in the memo pad, read-only in the views.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QWidget>
#include <array>

#include "phone/PhoneMemo.h"

namespace yoriai::ui {

class PhoneMemoFields final : public QWidget {
 public:
  PhoneMemoFields(QWidget* parent, bool editable);

  QLabel* time() const { return time_; }
  QLineEdit* caller() const { return caller_; }
  QLineEdit* number() const { return number_; }
  QPlainTextEdit* message() const { return message_; }
  QLabel* taker() const { return taker_; }
  // The checked call-back choice, 0 when none is.
  int Choice() const;

  // Shows a memo; a view that was not shown empties every field.
  void Show(const PhoneMemoView& view);

 private:
  QLabel* time_;
  QLineEdit* caller_;
  std::array<QRadioButton*, 3> choices_;
  QLineEdit* number_;
  QPlainTextEdit* message_;
  QLabel* taker_;
};

}  // namespace yoriai::ui
