#include "launcher/LauncherMenu.h"

#include <array>

#include "platform/Cp932.h"
#include "platform/Profile.h"
#include "settings/LocalSettings.h"

namespace yoriai {
namespace {

constexpr std::array<const char*, kFunctionCount> kFunctionNames = {
    "行先入力", "受信簿",     "送信簿",     "掲示板", "チャット",   "メール",
    "電話メモ", "メッセージ", "行先掲示板", "メモ",   "接続名一覧", "カレンダー"};

constexpr size_t kRectFieldChars = 4;
// Program slots beyond the tenth are loaded and drawn around, but never act.
constexpr int kActingPrograms = 10;

// Where the user's launcher file is written.
std::string UserLauncherPath(const LauncherDirs& dirs, std::string_view name) {
  return dirs.configDir + (dirs.configDir.ends_with('/') ? "" : "/") + std::string(name);
}

std::string SaveFailedText(std::string_view name) {
  return std::string(name) + " ファイルを保存できません。";
}

// Replaces the user's file; the config directory of a new machine is made first.
bool SaveLauncherFile(const SharedDir& config, const LauncherDirs& dirs, std::string_view name,
                      const std::vector<uint8_t>& content) {
  const bool saved = !dirs.configDir.empty() && MakeConfigDirectory(config).ok() &&
                     config.ReplaceFile(UserLauncherPath(dirs, name), content).ok();
  if (!saved) config.prompt().ShowMessage(SaveFailedText(name), MessageIcon::kWarning);
  return saved;
}

void AddRecord(std::vector<uint8_t>& content, ProgramRecord& record, int number) {
  record.number = number;
  const auto bytes = EncodeProgramRecord(record);
  content.insert(content.end(), bytes.begin(), bytes.end());
}

}  // namespace

const char* FunctionName(int number) {
  return number >= 0 && number < kFunctionCount ? kFunctionNames[size_t(number)] : nullptr;
}

bool RegionActs(int number) {
  return FunctionName(number) ||
         (number >= kFirstProgramRegion && number < kFirstProgramRegion + kActingPrograms);
}

bool ProgramSlotsFull(const LauncherRegions& regions) {
  const ProgramSlot& last = regions.programs.back();
  return last.number != 0 || last.rect != Rect{};
}

std::string RegionLabel(const LauncherRegions& regions, int number) {
  if (const char* name = FunctionName(number)) return name;
  if (!RegionActs(number)) return {};
  return SjisToUtf8Lossy(regions.programs[size_t(number - kFirstProgramRegion)].title);
}

int ParseRectField(std::string_view text) {
  return ParseProfileInt(text.substr(0, std::min(text.size(), kRectFieldChars)), 0);
}

bool WriteMenuFile(const SharedDir& config, const LauncherDirs& dirs, LauncherRegions& regions) {
  std::vector<uint8_t> content;
  for (int n = 0; n < kFunctionCount; ++n) {
    FunctionSlot& slot = regions.functions[size_t(n)];
    slot.number = n;
    const auto bytes = EncodeMenuRecord(slot);
    content.insert(content.end(), bytes.begin(), bytes.end());
  }
  return SaveLauncherFile(config, dirs, kMenuFileName, content);
}

bool WriteProgramFile(const SharedDir& config, const LauncherDirs& dirs,
                      const std::vector<ProgramRecord>& records) {
  std::vector<uint8_t> content;
  int number = kFirstProgramRegion;
  for (ProgramRecord record : records) AddRecord(content, record, number++);
  return SaveLauncherFile(config, dirs, kProgramFileName, content);
}

bool AppendProgramRegion(const SharedDir& config, const LauncherDirs& dirs, ProgramRecord record) {
  const std::string userPath = UserLauncherPath(dirs, kProgramFileName);
  // The user's file stays locked until it is replaced; without one, the
  // installed file (if any) is the start.
  SharedFile lock;
  std::vector<uint8_t> content;
  if (!dirs.configDir.empty() && config.FileExists(userPath)) {
    lock = config.OpenShared(userPath, kOpenReadWrite);
    if (!lock.ok() || !lock.ReadAll(content).ok()) {
      config.prompt().ShowMessage(SaveFailedText(kProgramFileName), MessageIcon::kWarning);
      return false;
    }
  } else if (std::string installed = FindLauncherFile(config, dirs, kProgramFileName); !installed.empty()) {
    SharedFile file = config.OpenShared(installed, kOpenRead);
    if (file.ok() && !file.ReadAll(content).ok()) content.clear();
  }
  content.resize(content.size() - content.size() % kProgramRecordSize);
  AddRecord(content, record, int(content.size() / kProgramRecordSize) + kFirstProgramRegion);
  const bool saved = SaveLauncherFile(config, dirs, kProgramFileName, content);
  if (lock.ok()) (void)config.CloseShared(lock);
  return saved;
}

}  // namespace yoriai
