#pragma once
// Storing, listing, copying out and opening the attachments of a mail
// (record format in store/AttachmentRecord.h).
//
// Storing copies each attached file into the directory of the item, as
// att + the next number of that directory's filnum.yra + the file's own
// extension, and lists it in filnnnn.lst beside the item. A number counts
// as in use while any stored file "attnnnn*" exists, so a counter that has
// wrapped never overwrites a live attachment.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/LaunchProgram.h"
#include "store/AttachmentRecord.h"
#include "store/Profile.h"
#include "store/SharedDir.h"

namespace yoriai {

inline constexpr char kDiskSpaceShort[] = "ディスクスペースがたりません";
inline constexpr char kNotAssociated[] = "関連付けされていません";

// One file to attach.
struct OutgoingAttachment {
  std::string file;        // the file to copy, as the file system names it
  std::string sourcePath;  // Shift-JIS, recorded as the source path
  std::string title;       // Shift-JIS, cut to 50 bytes when stored
};

// One entry of a stored attachment list, as the mail views show it.
struct ListedAttachment {
  AttachmentEntry entry;
  std::string shownTitle;  // the title, or the source path when it is empty
  // The stored copy inside `directory` (a path for SharedDir); empty when
  // the stored path names no attachment file of that directory.
  std::string file;
};

// Stores every attachment of item `itemNumber` in `directory`: each file
// is copied to its stored name (under a temporary name beside it, renamed
// when whole), then filnnnn.lst is written whole naming those copies, in
// order, so a list never names a copy that is not there. A file that
// cannot be copied (no room, missing) says kDiskSpaceShort and fails the
// whole: the copies made are removed and a list that was there stays as
// it was. The list's bytes go to `listBytes` when given.
Status StoreAttachments(const SharedDir& dir, std::string_view directory, int itemNumber,
                        const std::vector<OutgoingAttachment>& attachments,
                        std::vector<uint8_t>* listBytes = nullptr);

// The records of an attachment list file into `listed`; nullopt when it
// is missing (the item has no attachments). Fails, with nullopt, when it
// cannot be read. `directory` holds the stored copies.
Status ReadAttachmentList(const SharedDir& dir, const std::string& listPath, std::string_view directory,
                          std::optional<std::vector<ListedAttachment>>& listed);

// The name the file had on the sender's machine: the source path's last
// component; for a forwarded stored copy (the source a stored attnnnn
// name) its title, given the copy's extension when it has none.
std::string SenderFileName(const AttachmentEntry& entry);
// A name another user gave, made safe to create here: its last path
// component, without control characters or bytes Shift-JIS cannot hold
// and without leading dots (no hidden file, no "." or ".."); an empty
// result is "添付ファイル".
std::string CleanSaveName(std::string_view sjis);
// The name offered when copying out: the sender's, cleaned.
std::string SuggestedFileName(const AttachmentEntry& entry);
// The name of the reader's own copy that is opened: the suggested one,
// ending in the stored copy's extension, which chose the program (a sender
// may give a name of another type, ".desktop" for a ".txt").
std::string OpenedCopyName(const AttachmentEntry& entry);
// The save dialog's filter pairs: "X (*E)" / "*E" and "All (*.*)" / "*.*",
// E the stored copy's extension with its dot and X the same without it.
std::vector<std::pair<std::string, std::string>> CopyOutFilters(const AttachmentEntry& entry);

// Copies the stored attachment to `target` when its file system has room;
// a failure says kDiskSpaceShort.
Status CopyOutAttachment(const SharedDir& dir, const ListedAttachment& attachment, const std::string& target);

// The command that opens the attachment: the association of its stored
// copy's extension in `winIni`'s [Extensions], else the desktop's opener,
// `copy` (the file to hand over) its own last argument. Empty after
// kNotAssociated (no extension, or no stored file).
std::vector<std::string> OpenAttachmentCommand(const SharedDir& dir, const Profile& winIni,
                                               const ListedAttachment& attachment, const std::string& copy);

// Opens the attachment with OpenAttachmentCommand, the associations read
// from win.ini in `config` (the configuration directory). The program
// gets the reader's own copy, never the shared stored one: `makeCopy`
// makes it once an association is known, and returns its path (nullopt
// after saying why it could not).
void OpenAttachment(const SharedDir& dir, const SharedDir& config, const ListedAttachment& attachment,
                    ProgramStarter& starter, const std::function<std::optional<std::string>()>& makeCopy);

}  // namespace yoriai
