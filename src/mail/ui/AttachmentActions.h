#pragma once
// What a reader does with an attachment of a mail or a post: copying the
// stored file out to a place he chooses, and opening it with the program
// its extension is associated with.
#include <QWidget>

#include "launcher/LaunchProgram.h"
#include "mail/Attachments.h"

namespace yoriai::ui {

inline constexpr char kCopyOutCaption[] = "Yoriai　添付ファイル複写";

// The save dialog offers the name the file had on the sender's machine and
// a filter for its extension; the stored file is copied to the name chosen.
void CopyOutAttachmentByDialog(QWidget* view, const ListedAttachment& attachment);

// Opens the stored file with the association of its extension, or says
// "関連付けされていません".
void OpenAttachmentOf(QWidget* view, const ListedAttachment& attachment,
                      ProgramStarter& starter = DefaultProgramStarter());

}  // namespace yoriai::ui
