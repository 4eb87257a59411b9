#pragma once
// What a reader does with an attachment of a mail or a post: copying the
// stored file out to a place he chooses, and opening it with the program
// its extension is associated with.
#include <QWidget>

#include "launcher/LaunchProgram.h"
#include "mail/Attachments.h"

namespace yoriai::ui {

inline constexpr char kCopyOutCaption[] = "Yoriai　添付ファイル複写";

// The user's download folder (XDG), else his home.
QString DownloadFolder();

// The save dialog offers, in the download folder, the name the file had on
// the sender's machine (cleaned: SuggestedFileName) and a filter for its
// extension; the stored file is copied to the name chosen.
void CopyOutAttachmentByDialog(QWidget* view, const ListedAttachment& attachment);

// Opens the attachment with the association of its extension, or says
// "関連付けされていません". The program gets a read-only copy under the
// sender's name in a folder only this user may enter (0700, in the runtime
// or cache directory), removed when the program ends; never the shared
// stored file, which every colleague's copy opens.
void OpenAttachmentOf(QWidget* view, const ListedAttachment& attachment,
                      ProgramStarter& starter = DefaultProgramStarter());

}  // namespace yoriai::ui
