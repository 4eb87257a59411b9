#pragma once
// A mailbox's mail files, as parts of the check of its user directory
// (admin/FileCheck.h): the received and sent lists (each record a mail or
// a phone memo, with its title and, once opened, its read time), and the
// attachment lists of received mail (fil) and of the sent copies (sfl,
// which name the stored files in the recipient's mailbox). Nothing is
// changed.
#include <string>

#include "admin/FileChecker.h"

namespace yoriai {

void CheckMailLists(FileChecker& c, const std::string& box);
void CheckMailAttachmentLists(FileChecker& c, const std::string& box);

}  // namespace yoriai
