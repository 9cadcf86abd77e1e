// The characters that may be typed into a field, as scripts describe them: "a-z" is a range, '^' switches between
// allowing and forbidding, and a backslash takes the next character literally.
#pragma once

#include <bitset>
#include <string_view>

#include "foundation/memory.h"

namespace lirra {

class RestrictSet : public Pooled {
 public:
  explicit RestrictSet(std::u16string_view description);

  bool Allows(char16_t unit) const { return allowed_[unit]; }

 private:
  void SetRange(char16_t first, char16_t last, bool allow);

  std::bitset<0x10000> allowed_;
};

}  // namespace lirra
