#pragma once
// The read log of a post, bbsnnnn.chk in its board directory: 32-byte
// records appended in the order users first read the post, the poster's
// written with the post.
//
//   offset width field
//   0      2     reader's user number, 16-bit
//   2      2     year minus 1900, 16-bit
//   4      1     month 0-11
//   5      1     day
//   6      1     hour
//   7      1     minute
//   8      1     second
//   9      23    zero
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/ListRecord.h"
#include "store/SharedDir.h"

namespace yoriai {

constexpr size_t kReadLogRecordSize = 32;

struct ReadLogEntry {
  int reader = 0;
  DateTime when;  // second to year; the other fields stay 0
  bool operator==(const ReadLogEntry&) const = default;
};

std::array<uint8_t, kReadLogRecordSize> EncodeReadLogRecord(const ReadLogEntry& entry);
ReadLogEntry DecodeReadLogRecord(std::span<const uint8_t, kReadLogRecordSize> record);

// Appends one record to the read log of post `serial` under the exclusive
// open, creating the log when missing.
Status AppendReadLog(const SharedDir& dir, std::string_view board, int serial, const ReadLogEntry& entry);

// Whether the read log of post `serial` has a record of `reader` into
// `has` (false for a missing log). Fails when the log cannot be read,
// with `has` false.
Status ReadLogHas(const SharedDir& dir, std::string_view board, int serial, int reader, bool& has);

// The read check of post `serial` into `lines`: for every registered user
// in registry order, the display name, a TAB, and the time of the first
// reading as "YYYY/MM/DD hh:mm:ss" (the full year) or "未読".
// A registry that cannot be read says its path; a log that is not whole
// records says "ファイルの形式が違います", a failed read
// "ファイルの入力に失敗しました"; each fails with `lines` empty.
Status ReadCheckLines(const SharedDir& dir, std::string_view board, int serial,
                      std::vector<std::string>& lines);

}  // namespace yoriai
