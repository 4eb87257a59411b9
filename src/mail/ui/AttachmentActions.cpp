#include "mail/ui/AttachmentActions.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"
#include "ui/OwnedNet.h"
#include "ui/QtText.h"

namespace yoriai::ui {
namespace {

// The filter pairs as the file dialog takes them. "All" matches every file
// here, also one without an extension, which *.* would hide.
QString DialogFilter(const AttachmentEntry& entry) {
  QStringList filters;
  for (const auto& [description, pattern] : CopyOutFilters(entry)) {
    filters << (pattern == "*.*" ? QString("All (*)") : FromSjis(description));
  }
  return filters.join(";;");
}

// The folder of this user's opened copies, made at the first opening (and
// again should the session have removed it) with mode 0700 under the
// runtime directory (the cache directory where the session has none), and
// removed with everything in it when the program ends.
QTemporaryDir& OpenedCopies() {
  static std::unique_ptr<QTemporaryDir> folder;
  if (!folder || !folder->isValid() || !QDir(folder->path()).exists()) {
    const bool runtime = !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
    const QString base = QStandardPaths::writableLocation(runtime ? QStandardPaths::RuntimeLocation
                                                                  : QStandardPaths::CacheLocation);
    QDir().mkpath(base);
    folder = std::make_unique<QTemporaryDir>(base + "/yoriai-attachments-XXXXXX");
  }
  return *folder;
}

// A read-only copy of the stored attachment under the name its sender
// gave (OpenedCopyName), each in a folder of its own so that two of one
// name never meet.
std::optional<std::string> PrivateCopy(QWidget* view, const SharedDir& net,
                                       const ListedAttachment& attachment) {
  static int opened = 0;
  QTemporaryDir& folder = OpenedCopies();
  const QString place = folder.path() + "/" + QString::number(++opened);
  if (!folder.isValid() || !QDir().mkdir(place, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    ShowWarning(view, kDiskSpaceShort);
    return std::nullopt;
  }
  const std::string copy = ToLocalPath(place + "/" + FromSjis(OpenedCopyName(attachment.entry)));
  if (!CopyOutAttachment(net, attachment, copy).ok()) return std::nullopt;  // said
  QFile::setPermissions(FromLocalPath(copy), QFile::ReadOwner);
  return copy;
}

}  // namespace

QString DownloadFolder() {
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  return downloads.isEmpty() ? QDir::homePath() : downloads;
}

void CopyOutAttachmentByDialog(QWidget* view, const ListedAttachment& attachment) {
  const QString suggested = DownloadFolder() + "/" + FromSjis(SuggestedFileName(attachment.entry));
  const QString target = GetSaveFile(view, kCopyOutCaption, DialogFilter(attachment.entry), suggested);
  if (target.isEmpty()) return;
  QtPrompt prompt(view);
  (void)CopyOutAttachment(NetOwnedBy(prompt), attachment, ToLocalPath(target));  // a failure has been said
}

void OpenAttachmentOf(QWidget* view, const ListedAttachment& attachment, ProgramStarter& starter) {
  QtPrompt prompt(view);
  const SharedDir net = NetOwnedBy(prompt);
  OpenAttachment(net, App().config, attachment, starter, [&] { return PrivateCopy(view, net, attachment); });
}

}  // namespace yoriai::ui
