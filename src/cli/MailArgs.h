#pragma once
// Arguments shared by the commands that send mail and phone memos (their
// text files are read with ReadTextFile of cli/Session.h).
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/Session.h"
#include "mail/Attachments.h"
#include "mail/Delivery.h"

namespace yoriai::cli {

// PATH or PATH=TITLE into `attachment`; a path that exists as written
// keeps any '='. Fails after saying what is wrong: kDosFileNotFound and
// the path for a missing file, kDosGeneralFailure for a path or title
// Shift-JIS cannot hold.
Status ParseAttachment(const std::string& arg, OutgoingAttachment& attachment);
// The text of --body-file (none leaves `body` as it is) and every --attach;
// fails after saying what cannot be read.
Status ReadBodyAndAttachments(const Args& args, std::string& body,
                              std::vector<OutgoingAttachment>& attachments);

// The registry entries named by --to ("N[,N...]") into `recipients`, in
// registry order; fails (kDosGeneralFailure and the number as given)
// after saying which number is wrong or not registered.
Status Recipients(Session& session, const std::string& to, std::vector<RecipientEntry>& recipients);

}  // namespace yoriai::cli
