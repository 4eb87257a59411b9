#pragma once
// The recipient list of the mail, group, phone-memo and message dialogs:
// the registry's display names in a visible list and their number texts in
// a hidden list beside it, the same order. Each line keeps its stored Shift-JIS text, so what
// is written back is exactly what the registry holds.
#include <QListWidget>
#include <string>
#include <string_view>
#include <vector>

#include "mail/Delivery.h"

namespace yoriai::ui {

// The two lists, made in `parent` with their control ids: the names
// visible, several selectable at once; the numbers hidden.
void MakeRecipientLists(QWidget* parent, int namesId, int numbersId, QListWidget*& names,
                        QListWidget*& numbers);

// Fills both lists from the registry; the entry of `preset` (a number
// text; empty: none) is selected.
void LoadRecipientLists(QListWidget* names, QListWidget* numbers, std::string_view preset);

// Every entry of the lists with its selection.
std::vector<RecipientEntry> RecipientEntries(const QListWidget* names, const QListWidget* numbers);
// The selected entries, in list order.
std::vector<RecipientEntry> SelectedRecipients(const QListWidget* names, const QListWidget* numbers);

// The stored Shift-JIS text of a line made by these lists (or by
// AddSjisLine).
std::string SjisOf(const QListWidgetItem* item);
void AddSjisLine(QListWidget* list, const std::string& sjis);

}  // namespace yoriai::ui
