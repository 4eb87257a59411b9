#pragma once
// Mail out as an mbox: items of the received or sent list as RFC 5322
// messages in UTF-8, for any mail program to import.
//
// Each message is framed by a "From " line (the sender's address and the
// send time in asctime form) and ends with an empty line:
//
//   From       the sender's display name and address
//   To         the recipient's display name and address
//   Date       the send time with its full year and the local offset
//   Subject    the title (phone memos: the caller), RFC 2047 encoded
//   Message-ID the same for the sent and the received copy of one mail
//   body       text/plain; charset=utf-8 with LF line ends, 8bit, or
//              base64 when a line could be taken for a "From " line or is
//              too long for a message line
//   attachments one part each (multipart/mixed), the file name the sender
//              attached it under (RFC 2231), its title as the part's
//              description, the stored bytes in base64
//
// A user's address is "NNN@OFFICE.invalid": the user number as "%03d" and
// the office's identity (store/OfficeIdentity.h), under the top-level
// domain reserved for names that are never delivered.
//
// A confidential item is written only after the user's password was given;
// the password is asked once, at the first confidential item.
#include <string>
#include <vector>

#include "mail/Reading.h"
#include "store/ListFile.h"
#include "store/SharedDir.h"

namespace yoriai {

// The address of user `number` of the office `officeId`.
std::string MailAddress(int number, const std::string& officeId);

struct MboxExport {
  Status status;  // the mbox could not be written; it is as it was before
  int written = 0;
  // Items written without some part, or left out, each as its list line
  // (Shift-JIS) and why (UTF-8).
  std::vector<std::pair<std::string, std::string>> problems;
};

// Appends the lines `selected` of `lines` (the user's list of `type`,
// newest first) to the mbox at `path`, oldest first, creating it when
// missing; `userName` is the user's display name. All of it or, after a
// failed write, nothing is added.
MboxExport ExportMbox(const SharedDir& dir, int user, const std::string& userName,
                      const std::string& officeId, int type, const std::vector<ListLine>& lines,
                      const std::vector<int>& selected, const std::string& path, const PasswordAsk& ask);

}  // namespace yoriai
