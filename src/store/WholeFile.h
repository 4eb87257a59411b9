#pragma once
// Changing a small file of the network directory whole (a status record, a
// read bitmap): the file is held exclusively from the read to the end, and
// its new content replaces it through SharedDir::ReplaceFile, so a failure
// or a crash leaves the old content or the new, never a cut one, and a
// writer that waited for the hold works on the new file.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/SharedDir.h"

namespace yoriai {

// Reads at most `maxBytes` of `path` under its exclusive hold (a missing
// file is created empty to be held, and reads as empty) and hands them to
// `edit`, which may look at the held file (its time, say) and changes
// `content`; when it returns true, `content` replaces the file before the
// hold ends. An empty file this call held and did not replace (the
// replacement failed, or `edit` returned false) is removed again, so a
// failure leaves no trace. The open's failure is returned as OpenShared
// reported it; other failures are returned without a word.
Status UpdateWholeFile(
    const SharedDir& dir, const std::string& path, int64_t maxBytes,
    const std::function<bool(const SharedFile& held, std::vector<uint8_t>& content)>& edit);

}  // namespace yoriai
