/*
 * Looks values up by section and key alone, ints and strings apart, so two descriptions of one
 * type with the same section and key share a value; defaults are handed out, not stored.
 */
#include "settings/Settings.h"

namespace yoriai {

int Settings::Int(const IntSetting& key) const {
  const auto found = ints_.find({key.section, key.key});
  return found != ints_.end() ? found->second : key.defaultValue;
}

std::string Settings::String(const StringSetting& key) const {
  const auto found = strings_.find({key.section, key.key});
  return found != strings_.end() ? found->second : key.defaultValue;
}

void Settings::Set(const IntSetting& key, int value) { ints_[{key.section, key.key}] = value; }

void Settings::Set(const StringSetting& key, std::string value) {
  strings_[{key.section, key.key}] = std::move(value);
}

}  // namespace yoriai
