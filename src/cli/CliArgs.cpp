/*
 * Sorts the words of a command line into option values, flags and positional arguments by the
 * option names the caller passes, and turns numeric words into range-checked ints. ParseArgs fills
 * an Args once, and Value and All then look options up in it. Failures come back as nullopt with
 * nothing printed, so the message is left to the caller.
 */
#include "cli/CliArgs.h"

#include <charconv>

namespace yoriai::cli {

std::optional<std::string> Args::Value(const std::string& option) const {
  auto it = values.find(option);
  if (it == values.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

const std::vector<std::string>& Args::All(const std::string& option) const {
  // Static, because a reference to it is returned and has to outlive the call.
  static const std::vector<std::string> kNone;
  auto it = values.find(option);
  return it == values.end() ? kNone : it->second;
}

std::optional<Args> ParseArgs(const std::vector<std::string>& argv, const std::set<std::string>& valueOptions,
                              const std::set<std::string>& flagOptions) {
  Args args;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "--") {  // the end of the options: the rest are arguments, also those that start with --
      args.positional.insert(args.positional.end(), argv.begin() + long(i) + 1, argv.end());
      break;
    }
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      std::string name = a, value;
      bool inlineValue = false;
      // Only the first '=' splits, so --title=a=b gives the value "a=b".
      if (size_t eq = a.find('='); eq != std::string::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
        inlineValue = true;
      }
      if (valueOptions.count(name)) {
        if (!inlineValue) {
          if (i + 1 >= argv.size()) return std::nullopt;
          // The next word is taken whatever it looks like, even if it starts with "--".
          value = argv[++i];
        }
        args.values[name].push_back(value);
      } else if (flagOptions.count(name) && !inlineValue) {
        args.flags.insert(name);
      } else {
        return std::nullopt;
      }
    } else {
      args.positional.push_back(a);
    }
  }
  return args;
}

std::optional<int> ParseNumber(const std::string& text, int min, int max) {
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The test of `end` refuses "5x", and `ec` reports a number too large for int.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < min || n > max) {
    return std::nullopt;
  }
  return n;
}

}  // namespace yoriai::cli
