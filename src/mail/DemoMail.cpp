/*
 * Fills the mailboxes of the first three registered users with sample mail. The attachment's text
 * is first written to a file in the second user's directory, then the mails go through DeliverMail
 * one after another, and the file is deleted whether or not they arrived.
 */
#include "mail/DemoMail.h"

#include <vector>

#include "mail/Delivery.h"
#include "mail/MailRecord.h"
#include "platform/Cp932.h"
#include "users/UserRegistry.h"

namespace yoriai {

Status AddDemoMail(const SharedDir& dir) {
  std::vector<UserRecord> users;
  if (Status s = ReadUserRegistry(dir, users); !s.ok()) return s;
  if (users.size() < 3) return Status::Ok();  // too few to write to
  auto to = [&](size_t i) { return RecipientEntry{users[i].name, users[i].numberText, true}; };
  auto from = [&](size_t i) { return MailSender{users[i].number, users[i].name}; };
  // The attached file stands where a sender's own file would; it is removed
  // once its copy is stored.
  const std::string source = dir.MakeUserPath(users[1].numberText, "demo.txt");
  const std::string estimate = ProgramTextSjis("見積書\r\n  机 4台  120,000円\r\n");
  if (Status s = dir.ReplaceFile(
          source, std::span(reinterpret_cast<const uint8_t*>(estimate.data()), estimate.size()));
      !s.ok()) {
    return s;
  }
  // The order fixes the senders: mails[1], the one with the attachment, comes from users[1], in
  // whose directory source was put.
  const OutgoingMail mails[] = {
      {{to(1), to(2)},
       ProgramTextSjis("週次会議のお知らせ"),
       ProgramTextSjis("月曜10時から会議室で週次会議を行います。\r\n"),
       {},
       kMailFlagsNormal},
      {{to(0)},
       ProgramTextSjis("机の見積書"),
       ProgramTextSjis("見積書を添付します。\r\nご確認ください。\r\n"),
       {{source, ProgramTextSjis("C:\\書類\\見積書.txt"), ProgramTextSjis("見積書")}},
       kMailFlagsNormal},
      {{to(0)},
       ProgramTextSjis("人事の件"),
       ProgramTextSjis("来月の異動について、内々にお知らせします。\r\n"),
       {},
       kMailFlagsConfidential},
  };
  Status result = Status::Ok();
  for (size_t i = 0; i < std::size(mails); ++i) {  // mail i is from user i
    // A failure is kept in result and the loop goes on, so one failed mail stops neither the
    // others nor the deletion of source.
    if (!DeliverMail(dir, from(i), mails[i]).delivered) result = Status::Fail(kDosGeneralFailure, source);
  }
  (void)dir.DeleteShared(source);
  return result;
}

}  // namespace yoriai
