/*
 * Turns the text of an open mail view into the starting contents of a reply or forward, and loads
 * a local text file for insertion. FillFromView picks the title prefix, quoting and attachments by
 * mode, and its quoting runs through QuoteLines, which works on byte offsets. Nothing is kept
 * between calls; only the file loader touches the disk or shows messages.
 */
#include "mail/Compose.h"

#include <algorithm>

#include "mail/MailRecord.h"
#include "platform/Cp932.h"

namespace yoriai {
namespace {

size_t LineStart(std::string_view text, size_t pos) {
  pos = std::min(pos, text.size());
  // Searching from pos - 1 keeps a caret standing on a line feed in the line that it ends.
  const size_t nl = pos == 0 ? std::string_view::npos : text.rfind('\n', pos - 1);
  return nl == std::string_view::npos ? 0 : nl + 1;
}

std::string Prefixed(std::string_view prefix, std::string_view title) {
  std::string t = std::string(prefix) + std::string(title);
  // The prefix counts towards the limit, so a long title loses bytes from its end.
  t.resize(SjisPrefixLength(t, kMailTitleMax));
  return t;
}

}  // namespace

std::string QuoteLines(std::string_view text, size_t selStart, size_t selEnd) {
  if (selEnd < selStart) std::swap(selStart, selEnd);
  const size_t first = LineStart(text, selStart);
  const size_t last = LineStart(text, selEnd);
  std::string out(text.substr(0, first));
  // The bound includes text.size() so that an empty last line is quoted too: "a\r\n" quoted whole
  // becomes ">a\r\n>", and empty text becomes ">".
  for (size_t pos = first; pos <= text.size();) {
    const size_t nl = text.find('\n', pos);
    const size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    if (pos <= last) out += '>';
    out.append(text.substr(pos, end - pos));
    if (nl == std::string_view::npos) break;
    pos = end;
  }
  return out;
}

std::optional<std::string> LoadInsertFile(const SharedDir& dir, const std::string& path) {
  SharedFile f = dir.OpenShared(path, kOpenRead);
  if (!f.ok()) return std::nullopt;
  // Reading no more than the limit is enough to tell a file of the limit or more.
  std::string text(size_t(kInsertFileLimit), '\0');
  int64_t n = 0;
  const Status read = f.ReadAt(0, std::span(reinterpret_cast<uint8_t*>(text.data()), text.size()), n);
  (void)dir.CloseShared(f);
  if (!read) return std::nullopt;
  // A full buffer means the file has at least the limit, so exactly 32768 bytes is already
  // refused.
  if (n >= kInsertFileLimit) {
    dir.prompt().ShowMessage(kFileTooLarge, MessageIcon::kWarning);
    return std::nullopt;
  }
  text.resize(size_t(n));
  auto utf8 = TextFileToUtf8(text);
  if (!utf8) dir.prompt().ShowMessage(kNotATextFile, MessageIcon::kWarning);
  return utf8;
}

std::string QuoteAll(std::string_view text) { return QuoteLines(text, 0, text.size()); }

std::string ReplyTitle(std::string_view title) { return Prefixed("RE:", title); }
std::string ForwardTitle(std::string_view title) { return Prefixed("FWD:", title); }

ComposeFill FillFromView(ComposeMode mode, std::string_view title, std::string_view body,
                         std::string_view partnerLine, const std::vector<ListedAttachment>& attachments) {
  ComposeFill fill;
  switch (mode) {
    case ComposeMode::kReply:
      fill.title = ReplyTitle(title);
      break;
    case ComposeMode::kReplyWithQuote:
      fill.title = ReplyTitle(title);
      fill.body = QuoteAll(body);
      break;
    case ComposeMode::kForward:
      fill.keepRecipients = false;
      fill.title = ForwardTitle(title);
      // The stored copy is attached again; one without a title keeps the
      // name its sender gave as its title, so the new recipients see that
      // name, not the stored path.
      for (const ListedAttachment& a : attachments) {
        std::string named = a.entry.title.empty() ? SenderFileName(a.entry) : a.entry.title;
        named.resize(SjisPrefixLength(named, kAttachmentTitleWidth - 1));
        // The stored path becomes the new source path, from which SenderFileName falls back to the
        // title; hence the title is filled above.
        fill.attachments.push_back({a.file, a.entry.storedPath, named});
      }
      fill.body = std::string(partnerLine) + "\r\n" + QuoteAll(body);
      break;
  }
  return fill;
}

}  // namespace yoriai
