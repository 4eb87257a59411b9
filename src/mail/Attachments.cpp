/*
 * Outgoing attachments are kept as numbered copies in a directory, with a list file of fixed-size
 * records that tie each copy to its source path and title. Storing makes the copies first and
 * writes the list last, and removes the copies if a step fails. Reading turns the records back
 * into entries, with a file path only where the record yields a stored name. The naming functions
 * build on each other, from the sender's name to one fit for saving and one for opening. Paths and
 * titles in records are Shift-JIS, so they are searched with lead bytes in mind.
 */
#include "mail/Attachments.h"

#include <algorithm>
#include <cstdio>

#include "mail/MailCounters.h"
#include "platform/Cp932.h"
#include "platform/OneLineText.h"
#include "store/ItemName.h"

namespace yoriai {
namespace {

// The last component of a Shift-JIS path; a trail byte 0x5C is no separator.
std::string_view LastComponent(std::string_view sjis) {
  size_t start = 0;
  for (size_t i = 0; i < sjis.size(); ++i) {
    if (IsSjisLeadByte(static_cast<unsigned char>(sjis[i]))) {
      // Steps over the trail byte. In "A\表.txt" the second byte of 表 is 0x5C, yet the result is
      // "表.txt".
      ++i;
    } else if (sjis[i] == '\\' || sjis[i] == '/') {
      start = i + 1;
    }
  }
  // The result points into the argument, whose storage must outlive it. A path that ends in a
  // separator gives an empty name.
  return sjis.substr(std::min(start, sjis.size()));
}

// The extension with its dot, kept only when it makes a valid attachment
// file name of plain ASCII (a stored name is used as it stands on disk).
std::string StoredExtension(std::string_view sourcePath) {
  const std::string_view name = LastComponent(sourcePath);
  // Searching only the last component keeps a dot in a folder name from counting. "a.tar.gz" gives
  // ".gz".
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot));
  const bool ascii = std::all_of(ext.begin(), ext.end(), [](char c) { return (unsigned char)c < 0x80; });
  // The check takes whole file names, so the extension is tried as part of one. One that fails is
  // dropped, and the copy is then stored without an extension.
  return ascii && IsAttachmentFileName("att0000" + ext) ? ext : std::string();
}

std::string StoredFileName(int number, const std::string& ext) {
  char digits[12];  // room for any int, so the optimizer sees no cut
  // Four digits are a minimum, not a limit: 7 gives "att0007", 12345 gives "att12345".
  std::snprintf(digits, sizeof digits, "%04d", number);
  return "att" + std::string(digits) + ext;
}

// A path with no Shift-JIS form is used as it stands, so the record can still be made.
std::string ToRecordText(const std::string& path) { return Utf8ToSjis(path).value_or(path); }

}  // namespace

// Either all copies and the list are in place, or the copies are removed and the first failure is
// returned. listBytes is filled only on success. With no attachments an empty list is still
// written.
Status StoreAttachments(const SharedDir& dir, std::string_view directory, int itemNumber,
                        const std::vector<OutgoingAttachment>& attachments, std::vector<uint8_t>* listBytes) {
  std::vector<uint8_t> list;
  std::vector<std::string> stored;  // the copies made, removed again on a failure
  Status s = Status::Ok();
  for (const OutgoingAttachment& a : attachments) {
    const std::string ext = StoredExtension(a.sourcePath);
    const ItemForm form[] = {{"att", ext}};
    const int number = NextItemSerial(dir, directory, AttachmentCounterFor(form));
    // Zero means that no number could be had; the status names the counter file.
    if (number == 0) {
      s = Status::Fail(kDosGeneralFailure, dir.MakeUserPath(directory, kAttachmentCounter.fileName));
      break;
    }
    const std::string target = dir.MakeUserPath(directory, StoredFileName(number, ext));
    // Noted before the copying starts, so that a copy broken off halfway is deleted as well.
    stored.push_back(target);  // a fresh number: whatever bears its name is ours
    s = dir.CopyFileIfRoom(a.file, target);
    if (!s.ok()) {
      dir.prompt().ShowMessage(kDiskSpaceShort, MessageIcon::kWarning);
      break;
    }
    const auto record = EncodeAttachmentRecord({a.sourcePath, a.title, ToRecordText(target)});
    list.insert(list.end(), record.begin(), record.end());
  }
  // Comes last so that the list does not name a copy that was not made; an earlier failure skips
  // it.
  if (s.ok()) s = dir.ReplaceFile(MakeItemPath(dir, directory, itemNumber, kPrefixFil, kExtLst), list);
  if (!s.ok()) {
    // The outcome of each deletion is ignored so that the caller gets the failure that caused it.
    for (const std::string& copy : stored) (void)dir.DeleteShared(copy);
    return s;
  }
  if (listBytes) *listBytes = std::move(list);
  return s;
}

// Callers can tell three cases apart: Ok with no value means there is no list file, a failed
// status means it could not be read, and Ok with a vector, perhaps empty, holds its records.
Status ReadAttachmentList(const SharedDir& dir, const std::string& listPath, std::string_view directory,
                          std::optional<std::vector<ListedAttachment>>& listed) {
  listed.reset();
  SharedFile f = dir.OpenShared(listPath, kOpenRead);
  if (!f.ok()) {
    const int dos = f.status().dos;
    return dos == kDosFileNotFound || dos == kDosPathNotFound ? Status::Ok() : f.status();
  }
  std::vector<uint8_t> bytes;
  Status read = f.ReadAll(bytes);
  (void)dir.CloseShared(f);
  // The file is already closed here, so a failed read leaves nothing open.
  if (!read.ok()) return read;
  std::vector<ListedAttachment>& out = listed.emplace();
  // A piece at the end shorter than a record is ignored: two and a half records give two entries.
  for (size_t off = 0; off + kAttachmentRecordSize <= bytes.size(); off += kAttachmentRecordSize) {
    auto rec = std::span<const uint8_t, kAttachmentRecordSize>(bytes.data() + off, kAttachmentRecordSize);
    ListedAttachment a{DecodeAttachmentRecord(rec), {}, {}};
    a.shownTitle = a.entry.title.empty() ? a.entry.sourcePath : a.entry.title;
    // With no stored name in the record the path stays empty, and copying out and opening both
    // test for that.
    if (auto name = StoredAttachmentName(rec, directory)) a.file = dir.MakeUserPath(directory, *name);
    out.push_back(std::move(a));
  }
  return Status::Ok();
}

std::string SenderFileName(const AttachmentEntry& entry) {
  const std::string_view name = LastComponent(entry.sourcePath);
  // The title is used only when the source name has the form of a stored copy. Source
  // "att0007.txt" with the title "report" gives "report.txt"; with "report.doc" it stays
  // "report.doc".
  if (entry.title.empty() || !IsAttachmentFileName(name)) return std::string(name);
  // A forwarded stored copy: its title is the name, with the copy's
  // extension when the title has none.
  const std::string title = std::string(LastComponent(entry.title));
  return title.find('.') == std::string::npos ? title + StoredExtension(name) : title;
}

std::string CleanSaveName(std::string_view sjis) {
  const std::string_view last = LastComponent(sjis);
  std::string name;
  for (size_t i = 0; i < last.size();) {
    const size_t width = IsSjisLeadByte(uint8_t(last[i])) ? 2 : 1;
    const std::string_view character = last.substr(i, width);
    // A lead byte at the very end yields one byte where two are expected and is dropped, as are
    // control characters and bytes that do not convert to UTF-8.
    if (character.size() == width && !HasControlCharacter(character) && SjisToUtf8(character))
      name += character;
    i += width;
  }
  // "..a.txt" becomes "a.txt". A name of nothing but dots is erased whole, and the fallback below
  // takes over.
  name.erase(0, name.find_first_not_of('.'));  // neither hidden nor "." or ".."
  return name.empty() ? ProgramTextSjis("添付ファイル") : name;
}

std::string SuggestedFileName(const AttachmentEntry& entry) { return CleanSaveName(SenderFileName(entry)); }

// The stored extension is the sent name's own, so an honest name already
// ends in it.
std::string OpenedCopyName(const AttachmentEntry& entry) {
  const std::string name = SuggestedFileName(entry);
  const std::string ext = StoredExtension(entry.storedPath);
  // Without a stored extension the name stays as it is, since every string ends with an empty one.
  // "report.doc" stored as ".txt" becomes "report.doc.txt".
  return name.ends_with(ext) ? name : name + ext;
}

std::vector<std::pair<std::string, std::string>> CopyOutFilters(const AttachmentEntry& entry) {
  const std::string ext = StoredExtension(entry.storedPath);
  std::vector<std::pair<std::string, std::string>> filters;
  // For ".txt" this adds "txt (*.txt)" with the pattern "*.txt". It comes before the general
  // entry, which is there in any case.
  if (!ext.empty()) filters.emplace_back(ext.substr(1) + " (*" + ext + ")", "*" + ext);
  filters.emplace_back("All (*.*)", "*.*");
  return filters;
}

Status CopyOutAttachment(const SharedDir& dir, const ListedAttachment& attachment,
                         const std::string& target) {
  // An entry without a stored path fails as not found before any copying is tried.
  Status s = attachment.file.empty() ? Status::Fail(kDosFileNotFound, attachment.entry.storedPath)
                                     : dir.CopyFileIfRoom(attachment.file, target);
  if (!s.ok()) dir.prompt().ShowMessage(kDiskSpaceShort, MessageIcon::kWarning);
  return s;
}

// An empty result means that the user has been told and there is nothing to start.
std::vector<std::string> OpenAttachmentCommand(const SharedDir& dir, const Profile& winIni,
                                               const ListedAttachment& attachment, const std::string& copy) {
  const std::string ext = StoredExtension(attachment.entry.storedPath);
  if (ext.empty() || attachment.file.empty()) {
    dir.prompt().ShowMessage(kNotAssociated, MessageIcon::kInformation);
    return {};
  }
  // The file is data from another copy: it is only ever handed to a
  // program as its argument, never started itself.
  std::vector<std::string> argv = AssociatedCommand(winIni, ext.substr(1));
  if (argv.empty()) argv.push_back(kDesktopOpener);
  // The copy's path is an element of its own at the end, after the associated command or the
  // fallback opener.
  argv.push_back(copy);
  return argv;
}

void OpenAttachment(const SharedDir& dir, const SharedDir& config, const ListedAttachment& attachment,
                    ProgramStarter& starter, const std::function<std::optional<std::string>()>& makeCopy) {
  const Profile winIni(config, config.MakeNetPath(kWinIniFileName));
  // A trial run with an empty path, so that no copy is made for an attachment that cannot be
  // opened. The test depends only on the attachment, so the second call below does not show the
  // message again.
  if (OpenAttachmentCommand(dir, winIni, attachment, {}).empty()) return;  // said
  const std::optional<std::string> copy = makeCopy();
  // Without a copy nothing is started.
  if (!copy) return;
  starter.Start(OpenAttachmentCommand(dir, winIni, attachment, *copy));
}

}  // namespace yoriai
