/*
 * Two list widgets act as columns of one table: row i of the names belongs to row i of the
 * numbers, so a change of order or length must be made in both. Each line shows decoded text but
 * carries its original bytes under Qt::UserRole, and reading uses those bytes. Selection is taken
 * from the names alone.
 */
#include "ui/RecipientLists.h"

#include "ui/AppContext.h"
#include "ui/QtText.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {

std::string SjisOf(const QListWidgetItem* item) {
  return item->data(Qt::UserRole).toByteArray().toStdString();
}

void AddSjisLine(QListWidget* list, const std::string& sjis) {
  auto* item = new QListWidgetItem(FromSjisOneLine(sjis), list);
  // The shown text can differ from the stored bytes (lossy decoding, marked control characters),
  // so it could not be converted back reliably.
  item->setData(Qt::UserRole, QByteArray::fromStdString(sjis));
}

void MakeRecipientLists(QWidget* parent, int namesId, int numbersId, QListWidget*& names,
                        QListWidget*& numbers) {
  names = new QListWidget(parent);
  SetControlId(names, namesId);
  names->setAccessibleName("あて先");
  names->setSelectionMode(QAbstractItemView::ExtendedSelection);
  numbers = new QListWidget(parent);
  SetControlId(numbers, numbersId);
  numbers->hide();
}

void LoadRecipientLists(QListWidget* names, QListWidget* numbers, std::string_view preset) {
  names->clear();
  numbers->clear();
  for (const RecipientEntry& e : LoadRecipientList(App().net, preset)) {
    AddSjisLine(names, e.name);
    AddSjisLine(numbers, e.numberText);
    // An item can be selected only once it is in a list.
    if (e.selected) names->item(names->count() - 1)->setSelected(true);
  }
}

std::vector<RecipientEntry> RecipientEntries(const QListWidget* names, const QListWidget* numbers) {
  std::vector<RecipientEntry> entries;
  // Stops at the shorter list: 3 names beside 2 numbers give 2 entries.
  for (int i = 0; i < names->count() && i < numbers->count(); ++i) {
    entries.push_back({SjisOf(names->item(i)), SjisOf(numbers->item(i)), names->item(i)->isSelected()});
  }
  return entries;
}

std::vector<RecipientEntry> SelectedRecipients(const QListWidget* names, const QListWidget* numbers) {
  std::vector<RecipientEntry> selected;
  for (RecipientEntry& e : RecipientEntries(names, numbers)) {
    if (e.selected) selected.push_back(std::move(e));
  }
  return selected;
}

}  // namespace yoriai::ui
