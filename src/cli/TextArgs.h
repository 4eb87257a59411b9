#pragma once
// Texts and files named on the command line as the windows' editors and
// attachment lists would hold them.
#include <optional>
#include <string>

#include "mail/Attachments.h"

namespace yoriai::cli {

// Text typed or read on the command line (UTF-8, LF) as an editor holds it
// (Shift-JIS, CR LF); an error line when it has a character Shift-JIS
// cannot hold.
std::optional<std::string> EditorText(const std::string& utf8);
// Stored text for output: CR LF becomes the terminal's line end.
std::string OutText(const std::string& sjis);
// The text of file `name` ("-": standard input) as EditorText.
std::optional<std::string> ReadBodyFile(const std::string& name);
// PATH or PATH=TITLE; a path that exists as written keeps any '='.
std::optional<OutgoingAttachment> ParseAttachment(const std::string& arg);

}  // namespace yoriai::cli
