#pragma once
// A registry record written byte by byte at its offsets, for fixtures that
// must not depend on the record writer under test.
#include <string>

#include "Bytes.h"

namespace yoriai::test {

inline Bytes UserRecordBytes(const std::string& name, const std::string& numberText, uint16_t number,
                             const std::string& login = {}) {
  Bytes b(64);
  b.Text(0, name).Text(21, numberText).U16(26, number).Text(28, login);
  return b;
}

}  // namespace yoriai::test
