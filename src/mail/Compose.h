#pragma once
// The text work of the mail dialog: quoting lines, and the title and body
// that reply, reply with quote and forward fill in from the mail view.
// Texts are Shift-JIS with CR LF line ends; positions are byte offsets.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mail/Attachments.h"

namespace yoriai {

// Puts ">" at the start of every line from the one holding `selStart` to
// the one holding `selEnd` (inclusive). With no selection (start == end)
// only the caret's line is quoted.
std::string QuoteLines(std::string_view text, size_t selStart, size_t selEnd);
inline constexpr char kFileTooLarge[] = "ファイルが大きすぎます";
constexpr int64_t kInsertFileLimit = 32768;

inline constexpr char kNotATextFile[] =
    "テキストファイルとして読み込めません\n（UTF-8でもShift-JISでもありません）";

// The text of a file of this machine for 読込み, inserted at the end of the
// body: in UTF-8 with LF line ends, read as UTF-8 (with or without a
// byte-order mark) or as Shift-JIS (TextFileToUtf8). A file that cannot be
// opened gives nothing silently; one of 32768 bytes or more says
// kFileTooLarge, one in neither encoding kNotATextFile, and gives nothing.
std::optional<std::string> LoadInsertFile(const SharedDir& dir, const std::string& path);

// Every line quoted.
std::string QuoteAll(std::string_view text);

// "RE:" or "FWD:" before the title, cut to the 50 bytes a title may hold
// without splitting a two-byte character.
std::string ReplyTitle(std::string_view title);
std::string ForwardTitle(std::string_view title);

// What the mail dialog starts with.
struct ComposeFill {
  std::string title;
  std::string body;
  bool keepRecipients = true;  // forward deselects every recipient
  std::vector<OutgoingAttachment> attachments;
};

enum class ComposeMode { kReply = 1189, kForward = 1190, kReplyWithQuote = 1191 };

// The fill from an open mail view's title, body, sender line ("…様から")
// and attachments (forwarding stores the stored copies anew).
ComposeFill FillFromView(ComposeMode mode, std::string_view title, std::string_view body,
                         std::string_view partnerLine, const std::vector<ListedAttachment>& attachments);

}  // namespace yoriai
