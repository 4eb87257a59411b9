// Attachment lists of any content, read through the shared-file layer: the
// stored name is an attachment file's plain name inside the list's
// directory, never a way out of it, and no field is read past its record.
#include <cstdlib>
#include <string>

#include "FuzzNetDir.h"
#include "store/AttachmentRecord.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  SharedFile f = net.dir().OpenShared(net.Put("005/fil0001.lst", data, size), kOpenRead);
  std::vector<uint8_t> bytes;
  if (!f.ok() || !f.ReadAll(bytes).ok() || bytes.size() != size) std::abort();
  for (size_t at = 0; at + kAttachmentRecordSize <= bytes.size(); at += kAttachmentRecordSize) {
    const auto record = std::span<const uint8_t>(bytes).subspan(at, kAttachmentRecordSize);
    if (StoredAttachmentPath(record).size() >= kAttachmentRecordSize - kStoredPathOffset) std::abort();
    if (auto name = StoredAttachmentName(record, "005")) {
      if (!IsAttachmentFileName(*name)) std::abort();
    }
    if (StoredAttachmentParent(record).find_first_of("/\\") != std::string::npos) std::abort();
  }
  return 0;
}
