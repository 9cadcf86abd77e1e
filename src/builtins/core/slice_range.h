// The part of an array or a text that a start and an end select. A negative one counts from the end.
#pragma once

#include <algorithm>
#include <cstdint>

namespace lirra {

struct SliceRange {
  SliceRange(int64_t from, int64_t to, int32_t length)
      : start(Clamp(from, length)), end(std::max(start, Clamp(to, length))) {}

  int32_t Count() const { return end - start; }

  const int32_t start;
  const int32_t end;

 private:
  static int32_t Clamp(int64_t position, int32_t length) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(position < 0 ? position + length : position, 0, std::max(length, 0)));
  }
};

}  // namespace lirra
