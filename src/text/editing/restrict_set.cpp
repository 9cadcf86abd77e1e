#include "text/editing/restrict_set.h"

#include <utility>

namespace lirra {

RestrictSet::RestrictSet(std::u16string_view description) {
  if (description.starts_with(u'^')) allowed_.set();
  bool allow = true;
  bool escaped = false;
  bool inRange = false;
  char16_t rangeStart = 0;
  for (const char16_t unit : description) {
    const bool isLiteral = std::exchange(escaped, false);
    if (!isLiteral && unit == u'\\') {
      escaped = true;
    } else if (!isLiteral && unit == u'-') {
      inRange = true;
    } else if (!isLiteral && unit == u'^') {
      allow = !allow;
    } else if (std::exchange(inRange, false)) {
      SetRange(std::exchange(rangeStart, 0), unit, allow);
    } else {
      allowed_[unit] = allow;
      rangeStart = unit;
    }
  }
}

void RestrictSet::SetRange(char16_t first, char16_t last, bool allow) {
  if (last < first) return;
  const auto range = ~decltype(allowed_)() >> (allowed_.size() - 1 - (last - first)) << first;
  allowed_ = allow ? allowed_ | range : allowed_ & ~range;
}

}  // namespace lirra
