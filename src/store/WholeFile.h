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

// Reads at most `maxBytes` of `path` under its exclusive hold and hands
// them to `edit`, which may look at the held file (its time, say) and
// changes `content`; when it returns true, `content` replaces the file
// before the hold ends. A missing file reads as empty, `held` is not open,
// and the content is created whole (SharedDir::CreateWholeFile); when
// another copy creates it first, its file is edited instead. On a share
// that gives no file a second name, a missing file is created empty to be
// held, and a crash can leave it so. An empty file
// (a crash of an older copy left it) that was not replaced is removed, so a
// failure leaves no trace. The open's failure is returned as OpenShared
// reported it; other failures are returned without a word.
Status UpdateWholeFile(
    const SharedDir& dir, const std::string& path, int64_t maxBytes,
    const std::function<bool(const SharedFile& held, std::vector<uint8_t>& content)>& edit);

}  // namespace yoriai
