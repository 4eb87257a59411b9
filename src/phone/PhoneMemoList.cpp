/*
 * Describes the phone-memo list as a filtered view of the received list, with one function
 * choosing the records and another formatting their lines.
 */
#include "phone/PhoneMemoList.h"

#include "mail/MailLists.h"
#include "mail/MailRecord.h"
#include "platform/Cp932.h"
#include "store/ListLine.h"

namespace yoriai {
namespace {

constexpr int kTabStops[] = {20, 66, 112};

void AppendPhoneMemoLine(std::string& line, const ListRecord& rec, int index, const ReadMarks&) {
  // Converted on the first call and reused for later lines.
  static const std::string phone = Utf8ToSjis("様から電話です").value();
  AppendReceivedStatus(line, rec.status);
  AppendMailColumns(line, rec);
  line += phone;
  line += '\t';
  // Zero-padded to four digits, so index 7 ends the line as "0007".
  AppendNumber(line, index, 4, '0');
}

bool IsPhoneMemo(const ListRecord& rec) { return rec.kind == kKindPhoneMemo; }

}  // namespace

const ListDescriptor kPhoneMemos = {.fileName = kReceivedListName,
                                    .tabStops = kTabStops,
                                    .appendLine = AppendPhoneMemoLine,
                                    .shows = IsPhoneMemo};

}  // namespace yoriai
