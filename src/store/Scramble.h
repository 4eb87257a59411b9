#pragma once
// The scrambling of stored texts (titles, bodies, chat lines, messages):
// every byte shifted by one, the reader shifting it back.
#include <string>

namespace yoriai {

constexpr int kScrambleShift = 1;
void ScrambleText(std::string& text, int shift);

}  // namespace yoriai
