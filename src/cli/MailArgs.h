#pragma once
// Arguments shared by the commands that send mail and phone memos (their
// text files are read with ReadTextFile of cli/Session.h).
#include <optional>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/Session.h"
#include "mail/Attachments.h"
#include "mail/Delivery.h"

namespace yoriai::cli {

// PATH or PATH=TITLE; a path that exists as written keeps any '='.
std::optional<OutgoingAttachment> ParseAttachment(const std::string& arg);
// The text of --body-file (none leaves `body` as it is) and every --attach;
// false after saying what cannot be read.
bool ReadBodyAndAttachments(const Args& args, std::string& body,
                            std::vector<OutgoingAttachment>& attachments);

// The registry entries named by --to ("N[,N...]"), in registry order;
// nullopt after saying which number is wrong or not registered.
std::optional<std::vector<RecipientEntry>> Recipients(Session& session, const std::string& to);

}  // namespace yoriai::cli
