#pragma once
// Sounds chosen in the per-user settings (section Wave).
#include <string_view>

namespace yoriai::ui {

// When `enablingKey` is empty or its value is not 0, plays the file named
// by `fileKey` (an empty name gives the system sound) and returns 1;
// otherwise plays nothing and returns 0.
int PlaySetting(std::string_view enablingKey, std::string_view fileKey);

}  // namespace yoriai::ui
