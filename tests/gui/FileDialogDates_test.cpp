// The file dialogs write modification dates as Japanese does, also where
// the locale is C.UTF-8 (as the tests run), for open and save alike.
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

// The date column's text for `name` once the open dialog lists it; the
// dialog is then cancelled.
QString DateShown(const std::function<void()>& open, const QString& name) {
  QString shown;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->proxyModel()) return;
    const QAbstractItemModel* model = dialog->proxyModel();
    const QModelIndexList found =
        model->match(model->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return;
    shown = found.first().siblingAtColumn(3).data().toString();
    dialog->reject();
  });
  poll.start(20);
  QTimer::singleShot(10000, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  open();
  return shown;
}

TEST(FileDialogDatesTest, ModificationDatesInJapaneseWhateverTheLocale) {
  TempDir tmp;
  WriteFileText(tmp / "memo.txt", "x");
  // 2026-12-21 10:30 in the tests' time zone (Asia/Tokyo).
  const time_t when = QDateTime(QDate(2026, 12, 21), QTime(10, 30)).toSecsSinceEpoch();
  const utimbuf times{when, when};
  ASSERT_EQ(::utime((tmp / "memo.txt").c_str(), &times), 0);
  const QString dir = QString::fromStdString(tmp.path());

  EXPECT_EQ(DateShown([&] { ui::GetOpenFile(nullptr, "開く", "*.txt", dir); }, "memo.txt"),
            "2026/12/21 10:30");
  EXPECT_EQ(DateShown([&] { ui::GetSaveFile(nullptr, "保存", "*.txt", dir, true); }, "memo.txt"),
            "2026/12/21 10:30");
}

}  // namespace
}  // namespace yoriai::test
