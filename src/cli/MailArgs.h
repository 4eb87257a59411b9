#pragma once
// Arguments shared by the commands that send mail and phone memos.
#include <optional>
#include <string>
#include <vector>

#include "cli/Session.h"
#include "mail/Delivery.h"

namespace yoriai::cli {

// The text of file `name` ("-": standard input) as an editor holds it
// (Shift-JIS, CR LF); nullopt after saying why it could not be read.
std::optional<std::string> ReadBodyFile(const std::string& name);

// The registry entries named by --to ("N[,N...]"), in registry order;
// nullopt after saying which number is wrong or not registered.
std::optional<std::vector<RecipientEntry>> Recipients(Session& session, const std::string& to);

}  // namespace yoriai::cli
