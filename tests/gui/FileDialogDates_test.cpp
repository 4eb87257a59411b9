// The file dialogs write modification dates, a folder's type and a small
// file's size as Japanese does, also where the locale is C.UTF-8 (as the
// tests run), for open and save alike.
#include <gtest/gtest.h>
#include <utime.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QTimer>
#include <ctime>

#include "TempDir.h"
#include "ui/FileDialogs.h"

namespace yoriai::test {
namespace {

// The columns' texts (size, type, date) for `name` once the open dialog
// lists it; the dialog is then cancelled.
QStringList ColumnsShown(const std::function<void()>& open, const QString& name) {
  QStringList shown;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->proxyModel()) return;
    const QAbstractItemModel* model = dialog->proxyModel();
    const QModelIndexList found =
        model->match(model->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return;
    for (int column : {1, 2, 3}) shown << found.first().siblingAtColumn(column).data().toString();
    dialog->reject();
  });
  poll.start(20);
  QTimer::singleShot(60000, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  open();
  return shown;
}

TEST(FileDialogDatesTest, DatesTypesAndSizesInJapaneseWhateverTheLocale) {
  TempDir tmp;
  WriteFileText(tmp / "memo.txt", "x");
  MakeDirs(tmp / "書類");
  // 2026-12-21 10:30 in the tests' time zone (Asia/Tokyo).
  const time_t when = QDateTime(QDate(2026, 12, 21), QTime(10, 30)).toSecsSinceEpoch();
  const utimbuf times{when, when};
  for (const char* name : {"memo.txt", "書類"}) ASSERT_EQ(::utime((tmp / name).c_str(), &times), 0);
  const QString dir = QString::fromStdString(tmp.path());

  const QStringList memo = ColumnsShown([&] { ui::GetOpenFile(nullptr, "開く", "*.txt", dir); }, "memo.txt");
  EXPECT_EQ(memo.value(0), "1 バイト");  // the type is the desktop's name of text files
  EXPECT_EQ(memo.value(2), "2026/12/21 10:30");
  EXPECT_EQ(ColumnsShown([&] { ui::GetSaveFile(nullptr, "保存", "*.txt", dir, true); }, "memo.txt").value(2),
            "2026/12/21 10:30");
  EXPECT_EQ(ColumnsShown([&] { ui::GetOpenFile(nullptr, "開く", "*.txt", dir); }, "書類"),
            (QStringList{"", "フォルダー", "2026/12/21 10:30"}));
}

}  // namespace
}  // namespace yoriai::test
