// What became of a request to run a timeline's tags.
#pragma once

#include <cstdint>

namespace lirra {

enum class ParseStatus : int8_t {
  OutOfMemory = -2,
  Corrupt = -1,
  Ok = 0,
  NeedData = 1,  // The next tag, or a movie that it imports from, has not arrived.
  End = 2,
};

constexpr bool IsFailure(ParseStatus status) { return status < ParseStatus::Ok; }

}  // namespace lirra
