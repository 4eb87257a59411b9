#pragma once
// The destination lists the status entry offers: dest.yra in the root of
// the network directory (shared, prepared by hand) and dest.yra in the
// user's mailbox directory (personal, edited by the user). CR LF text, one
// destination a line.
#include <string>
#include <string_view>
#include <vector>

#include "store/SharedDir.h"

namespace yoriai {

constexpr const char* kDestinationListName = "dest.yra";
// A line is collected into a buffer of this many bytes; the rest of a
// longer line is dropped.
constexpr size_t kDestinationLineMax = 255;
// What the personal list's edit takes.
constexpr size_t kPersonalDestinationMax = 26;

// The entries of a list file's bytes: a CR ends an entry (an empty line
// gives an empty entry); an LF drops what was collected since the last
// entry; a non-empty unfinished entry at the end counts.
std::vector<std::string> ParseDestinations(std::string_view bytes);

std::string SharedDestinationsPath(const SharedDir& dir);
std::string PersonalDestinationsPath(const SharedDir& dir, const std::string& userText);

// Appends the entries of the list at `path`; fails when it cannot be
// opened (a missing list: kDosFileNotFound) or read.
Status LoadDestinations(const SharedDir& dir, const std::string& path, std::vector<std::string>& out);

// Replaces the user's personal list whole (store/WholeFile.h): every entry
// followed by CR LF. A failure leaves the old list as it was.
Status SaveDestinations(const SharedDir& dir, const std::string& userText,
                        const std::vector<std::string>& entries);

}  // namespace yoriai
