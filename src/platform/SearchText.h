#pragma once
// Text as a search compares it: full-width and half-width forms of one
// character are the same (full-width letters, digits and signs are the
// ASCII ones, the ideographic space a space, half-width katakana the
// full-width ones, a half-width kana and its sound mark one character),
// and case is folded (ASCII, and the Greek and Cyrillic letters Shift-JIS
// has).
#include <string>
#include <string_view>

namespace yoriai {

// The folded form of UTF-8 text (bytes that are not UTF-8 are dropped).
std::string FoldForSearch(std::string_view utf8);

// Finds a text typed by the user in stored texts.
class SearchText {
 public:
  explicit SearchText(std::string_view utf8) : folded_(FoldForSearch(utf8)) {}
  bool empty() const { return folded_.empty(); }
  // Whether the stored Shift-JIS text holds it; an empty one is in every text.
  bool FoundIn(std::string_view sjis) const;

 private:
  std::string folded_;
};

}  // namespace yoriai
