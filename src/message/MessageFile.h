#pragma once
// Instant messages: the message file in a recipient's mailbox directory,
// its writing by senders and its taking by the recipient's message window.
//
// message.yra  waiting messages of the mailbox's owner. No header, no
//              terminator: the concatenation of one or more message texts
//              in the order they were written, each scrambled with
//              ScrambleText (kScrambleShift). One text before scrambling:
//                "%02d時%02d分 %s様からメッセージです" CR LF message CR LF
//              with the sender's local hour and minute at sending, the
//              sender's display name (at most 20 bytes) and the message as
//              typed (at most 300 bytes, CR LF between its lines; a line
//              that begins with a digit, half- or full-width, as a header
//              does, is indented by a full-width space within the 300, so
//              no message imitates a header): at most
//              9 + 20 + 20 + 2 + 300 + 2 = 353 bytes. A text is written up
//              to its first NUL.
//              Senders add only to a missing file, so it normally holds one
//              message; two senders testing at the same moment leave two.
//              The file lives from the first write until the owner's copy
//              takes it.
//
// A recipient counts as running while login.yra exists in the mailbox
// directory (the login marker of every running copy).
#include <ctime>
#include <string>
#include <vector>

#include "mail/Delivery.h"  // kNoRecipient, said by every sending dialog
#include "store/SharedDir.h"

namespace yoriai {

constexpr const char* kMessageFileName = "message.yra";
constexpr size_t kMessageMaxBytes = 300;
constexpr size_t kMessageSenderMaxBytes = 20;
// What one take reads at most: far more than any number of senders racing
// for one file can write; only a damaged file is longer, and the rest of
// it goes with the file.
constexpr size_t kMessageTakeMaxBytes = 64 * 1024;

inline constexpr char kNoMessage[] = "メッセージがありません";
inline constexpr char kRecipientNotRunning[] = "相手のYoriaiが起動されていません";
inline constexpr char kMessageNotTaken[] = "ファイルを削除できないため、メッセージを受け取れませんでした";
inline constexpr char kRecipientHasWaiting[] = "相手のメッセージファイルにメッセージがたまっています";

// One message text as stored before scrambling, `when` in local time. The
// name is cut to 20 bytes and the message to 300, at character boundaries.
std::string FormatMessageText(const std::string& senderName, const std::string& message, time_t when);

// Appends the scrambled text of one message, sent now, to the recipient's
// message file, replacing the file whole. A failure says
// "<path> ファイルへの書き込み時にエラーが発生しました。" (after OpenShared's
// own report of an open that failed loudly) and is returned; a failed
// write leaves the file as it was (none when it was made for this
// message), so no partial text reaches the recipient and no empty file
// turns the next sender away.
Status WriteMessage(const SharedDir& dir, const std::string& recipientNumberText,
                    const std::string& senderName, const std::string& message);

// Sends one message to the recipients (number texts, in the order of the
// list they were chosen from). Refused, with the system's message through
// the dialog's prompt, when there is no recipient or no message: fails
// (kDosGeneralFailure, no path), nothing written. Otherwise every recipient
// that runs and has no message waiting gets it; the others are skipped,
// with a message only when they were the only recipient or nobody got it.
// Ok when someone got it, so a dialog whose message reached nobody keeps
// its text; else the failure of the last recipient (kDosGeneralFailure and
// the message file of one skipped).
Status SendMessages(const SharedDir& dir, const std::vector<std::string>& recipientNumberTexts,
                    const std::string& senderName, const std::string& message);

// Whether messages wait for the user: his message file is there (the
// message window takes them). Says nothing; fails only when the network
// directory itself is gone (kDosInvalidDrive).
Status LookForMessages(const SharedDir& dir, const std::string& userNumberText, bool& waiting);

// Takes every waiting message out of the user's message file: the file is
// read whole and deleted under one exclusive hold, so a sender appending
// meanwhile waits for the hold and then writes a new file, which the next
// take finds. `text` gets the unscrambled texts (empty when none wait).
// Fails with kDosInvalidDrive when the network directory is gone, and with
// the open's status when the file exists but cannot be taken (reported by
// OpenShared; the file stays for the next take), or cannot be removed
// (says "<path> " kMessageNotTaken: nothing is taken and the file stays
// whole).
Status TakeMessages(const SharedDir& dir, const std::string& userNumberText, std::string& text);

}  // namespace yoriai
