#include "mail/ui/AttachmentActions.h"

#include <QStringList>

#include "ui/OwnedNet.h"
#include "ui/FileDialogs.h"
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

}  // namespace

void CopyOutAttachmentByDialog(QWidget* view, const ListedAttachment& attachment) {
  const QString target =
      GetSaveFile(view, kCopyOutCaption, DialogFilter(attachment.entry), FromSjis(SuggestedFileName(attachment.entry)));
  if (target.isEmpty()) return;
  QtPrompt prompt(view);
  (void)CopyOutAttachment(NetOwnedBy(prompt), attachment, ToLocalPath(target));  // a failure has been said
}

void OpenAttachmentOf(QWidget* view, const ListedAttachment& attachment, ProgramStarter& starter) {
  QtPrompt prompt(view);
  OpenAttachment(NetOwnedBy(prompt), App().config, attachment, starter);
}

}  // namespace yoriai::ui
