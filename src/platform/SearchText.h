#pragma once
// Text as a search compares it: full-width and half-width forms of one
// character are the same (full-width letters, digits and signs are the
// ASCII ones, the ideographic space a space, half-width katakana the
// full-width ones, a half-width kana and its sound mark one character),
// and case is folded (ASCII, and the Greek and Cyrillic letters Shift-JIS
// has). Stored texts are folded as Shift-JIS, through a table of every
// character made once from the Unicode rules.
#include <string>
#include <string_view>

namespace yoriai {

// Finds a text typed by the user in stored texts.
class SearchText {
 public:
  explicit SearchText(std::string_view utf8);
  bool empty() const { return folded_.empty() && !unwritable_; }
  // Whether the stored Shift-JIS text holds it; an empty one is in every
  // text, one with a character Shift-JIS lacks in none.
  bool FoundIn(std::string_view sjis) const;

 private:
  std::string folded_;  // Shift-JIS, folded
  bool unwritable_ = false;
};

}  // namespace yoriai
