#pragma once
// The values of the settings in memory, by key: what the loaders, the
// environment settings and the upgrade read from the settings files, and
// what the program changes while it runs. It knows no key of its own; a
// key never set reads as its default.
//
// Texts are Shift-JIS bytes as stored in the settings files.
#include <compare>
#include <map>
#include <string>

#include "settings/SettingsKeys.h"

namespace yoriai {

class Settings {
 public:
  int Int(const IntSetting& key) const;
  std::string String(const StringSetting& key) const;
  void Set(const IntSetting& key, int value);
  void Set(const StringSetting& key, std::string value);

 private:
  struct Name {
    std::string section;
    std::string key;
    auto operator<=>(const Name&) const = default;
  };
  std::map<Name, int> ints_;
  std::map<Name, std::string> strings_;
};

}  // namespace yoriai
