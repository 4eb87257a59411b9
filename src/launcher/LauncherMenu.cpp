/*
 * Turns edits of the launcher menu into complete file images and replaces the user's files with
 * them. The writers build a byte buffer of encoded records and hand it to one save helper, which
 * also reports failures. Binding a selection and confirming the settings both write first and then
 * reload the tables from disk, but they treat a failed write differently. Record numbers are
 * assigned here from the position in the file, whatever the caller had put in them.
 */
#include "launcher/LauncherMenu.h"

#include "platform/Cp932.h"
#include "settings/LocalSettings.h"
#include "store/Profile.h"

namespace yoriai {
namespace {

constexpr size_t kRectFieldChars = 4;

// Where the user's launcher file is written.
std::string UserLauncherPath(const LauncherDirs& dirs, std::string_view name) {
  return dirs.configDir + (dirs.configDir.ends_with('/') ? "" : "/") + std::string(name);
}

std::string SaveFailedText(std::string_view name) {
  return std::string(name) + " ファイルを保存できません。";
}

// Replaces the user's file; the config directory of a new machine is made first.
Status SaveLauncherFile(const SharedDir& config, const LauncherDirs& dirs, std::string_view name,
                        const std::vector<uint8_t>& content) {
  // An empty config directory has to fail here: UserLauncherPath would turn it into "/menu.yra", a
  // file in the root directory.
  Status s = dirs.configDir.empty() ? Status::Fail(kDosPathNotFound, std::string(name))
                                    : MakeConfigDirectory(config);
  if (s.ok()) s = config.ReplaceFile(UserLauncherPath(dirs, name), content);
  if (!s.ok()) config.prompt().ShowMessage(SaveFailedText(name), MessageIcon::kWarning);
  return s;
}

// The number is written into the caller's record before encoding, so callers pass a copy of their
// own.
void AddRecord(std::vector<uint8_t>& content, ProgramRecord& record, int number) {
  record.number = number;
  const auto bytes = EncodeProgramRecord(record);
  content.insert(content.end(), bytes.begin(), bytes.end());
}

}  // namespace

bool ProgramSlotsFull(const LauncherRegions& regions) {
  // Slots fill in file order, so the last one is taken only when the file has at least twenty
  // records. A cleared slot has number 0 and an all-zero rectangle; either one differing marks it
  // as used.
  const ProgramSlot& last = regions.programs.back();
  return last.number != 0 || last.rect != Rect{};
}

std::string RegionLabel(const LauncherRegions& regions, int number) {
  if (const char* name = FunctionName(number)) return name;
  // This test also guards the index below: with function numbers already handled, what passes is
  // 101 to 110, so region 105 reads programs[4].
  if (!RegionActs(number)) return {};
  return SjisToUtf8Lossy(regions.programs[size_t(number - kFirstProgramRegion)].title);
}

int ParseRectField(std::string_view text) {
  // The cut counts a sign as a character: "12345" gives 1234 and "-1234" gives -123.
  return ParseProfileInt(text.substr(0, std::min(text.size(), kRectFieldChars)), 0);
}

void SetFunctionRegion(LauncherRegions& regions, int slot, const Rect& rect) {
  // The slot is used as an index unchecked, so the caller has to keep it in range.
  regions.functions[size_t(slot)] = {rect, slot};
}

Status BindSelection(const SharedDir& config, const LauncherDirs& dirs, LauncherRegions& regions,
                     const Rect& selection, const RegionBinding& binding, std::string& refusal) {
  refusal.clear();
  Status written;
  // The name lookup doubles as the range test: the default -1 has no name and falls through to the
  // program branch. A valid function wins when both are set.
  if (FunctionName(binding.function)) {
    SetFunctionRegion(regions, binding.function, selection);
    written = WriteMenuFile(config, dirs, regions);
  } else if (binding.program) {
    if (binding.title.empty())
      refusal = "タイトルを入力してください";
    else if (binding.fileName.empty())
      refusal = "ファイル名を入力してください";
    if (!refusal.empty()) return Status::Fail(kDosGeneralFailure, "");
    // The 0 is a placeholder; the append assigns the real number once it knows how many records
    // precede this one.
    written = AppendProgramRegion(config, dirs, {selection, 0, binding.title, binding.fileName});
  }
  // Runs after a failed write too, so a function slot changed above goes back to the record
  // menu.yra has for it.
  LoadLauncherRegions(config, dirs, regions);
  return written;
}

Status SaveLauncherMenu(const SharedDir& config, const LauncherDirs& dirs, LauncherRegions& regions,
                        const std::vector<ProgramRecord>& programs) {
  // Both files are written before either result is looked at, so a failing menu.yra does not hold
  // back program.yra. If both fail, two messages appear and the status of menu.yra is returned.
  const Status menu = WriteMenuFile(config, dirs, regions);
  const Status program = WriteProgramFile(config, dirs, programs);
  if (!menu.ok()) return menu;  // the tables keep what was set
  if (!program.ok()) return program;
  LoadLauncherRegions(config, dirs, regions);
  return Status::Ok();
}

Status WriteMenuFile(const SharedDir& config, const LauncherDirs& dirs, LauncherRegions& regions) {
  std::vector<uint8_t> content;
  // Slots 12 to 19 are not written, so the file is always 12 records of 10 bytes, 120 in all. The
  // number is also corrected in the caller's table, since the slot is a reference.
  for (int n = 0; n < kFunctionCount; ++n) {
    FunctionSlot& slot = regions.functions[size_t(n)];
    slot.number = n;
    const auto bytes = EncodeMenuRecord(slot);
    content.insert(content.end(), bytes.begin(), bytes.end());
  }
  return SaveLauncherFile(config, dirs, kMenuFileName, content);
}

Status WriteProgramFile(const SharedDir& config, const LauncherDirs& dirs,
                        const std::vector<ProgramRecord>& records) {
  std::vector<uint8_t> content;
  int number = kFirstProgramRegion;
  // The loop takes copies, which leaves the caller's records with their old numbers.
  for (ProgramRecord record : records) AddRecord(content, record, number++);
  return SaveLauncherFile(config, dirs, kProgramFileName, content);
}

Status AppendProgramRegion(const SharedDir& config, const LauncherDirs& dirs, ProgramRecord record) {
  const std::string userPath = UserLauncherPath(dirs, kProgramFileName);
  // The user's file stays locked until it is replaced; without one, the
  // installed file (if any) is the start.
  SharedFile lock;
  std::vector<uint8_t> content;
  if (!dirs.configDir.empty() && config.FileExists(userPath)) {
    // Opened for writing although it is just read here: the handle serves as the lock against
    // another copy that is adding a record.
    lock = config.OpenShared(userPath, kOpenReadWrite);
    const Status read = lock.ok() ? lock.ReadAll(content) : lock.status();
    // Stops before anything is replaced; going on with partly read content would drop the user's
    // existing records.
    if (!read.ok()) {
      config.prompt().ShowMessage(SaveFailedText(kProgramFileName), MessageIcon::kWarning);
      return read;
    }
  } else if (std::string installed = FindLauncherFile(config, dirs, kProgramFileName); !installed.empty()) {
    SharedFile file = config.OpenShared(installed, kOpenRead);
    // An installed file that cannot be read counts as empty, and the new record then becomes
    // region 101.
    if (file.ok() && !file.ReadAll(content).ok()) content.clear();
  }
  // With 1100 bytes read, 1100 % 512 = 76 are cut off; the remaining 1024 are two records, so the
  // new one is numbered 103.
  content.resize(content.size() - content.size() % kProgramRecordSize);
  AddRecord(content, record, int(content.size() / kProgramRecordSize) + kFirstProgramRegion);
  const Status saved = SaveLauncherFile(config, dirs, kProgramFileName, content);
  // Released after the replacement, whether or not that succeeded; releasing earlier would let
  // another copy read the old records and overwrite this one.
  if (lock.ok()) (void)config.CloseShared(lock);
  return saved;
}

}  // namespace yoriai
