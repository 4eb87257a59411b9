#pragma once
// The command line of yoriai-cli: global options, a command, its arguments.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace yoriai::cli {

struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::vector<std::string>> values;  // options with a value, in order
  std::set<std::string> flags;

  bool Has(const std::string& option) const { return values.count(option) || flags.count(option); }
  // The last value of an option, or nullopt.
  std::optional<std::string> Value(const std::string& option) const;
  const std::vector<std::string>& All(const std::string& option) const;
};

// Splits `argv` by the option names a command takes; nullopt on an unknown
// option or a missing value (a malformed command line). After "--" every
// word is an argument.
std::optional<Args> ParseArgs(const std::vector<std::string>& argv, const std::set<std::string>& valueOptions,
                              const std::set<std::string>& flagOptions);

// A decimal number in [min, max] ("5" or "005"), nullopt otherwise.
std::optional<int> ParseNumber(const std::string& text, int min, int max);

}  // namespace yoriai::cli
