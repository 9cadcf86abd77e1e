// A comparison runs in one step with up to two negations and a conditional branch that follow it, so that the
// test of a loop or an "if" never pushes a boolean.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "script/interpreter/action_context.h"

namespace lirra {

struct FusedBranch {
  int64_t next;
  // False when no branch followed, so that `result` is still to be pushed.
  bool branched;
  bool result;
};

// The operand of the branch action at `position`, which lies wholly in `bytes`.
inline int64_t BranchDistance(std::span<const uint8_t> bytes, int64_t position) {
  int16_t distance;
  std::memcpy(&distance, bytes.data() + position + kLongActionHeaderSize, sizeof distance);
  return distance;
}

// Any negations and branch that follow, read one at a time.
[[gnu::noinline]] inline FusedBranch FuseAnyBranch(std::span<const uint8_t> bytes, int64_t next, bool result) {
  const auto follows = [&](ActionCode code, int size) {
    return next + size <= static_cast<int64_t>(bytes.size()) && ActionCode{bytes[next]} == code;
  };
  for (int negations = 0; negations < 2 && follows(ActionCode::Not, 1); ++negations) {
    result = !result;
    ++next;
  }
  if (!follows(ActionCode::BranchIfTrue, kBranchActionSize)) return {next, false, result};
  if (result) next += BranchDistance(bytes, next);
  return {next + kBranchActionSize, true, result};
}

inline FusedBranch FuseBranch(std::span<const uint8_t> bytes, int64_t next, bool result) {
  // A branch alone, as a loop's test gives it, or one negation and a branch, as an "if" gives them, are told
  // from the first two bytes.
  if (next + 1 + kBranchActionSize <= static_cast<int64_t>(bytes.size())) [[likely]] {
    constexpr auto kBranch = static_cast<uint8_t>(ActionCode::BranchIfTrue);
    constexpr auto kNegatedBranch = static_cast<uint16_t>(static_cast<uint8_t>(ActionCode::Not) | kBranch << 8);
    uint16_t first;
    std::memcpy(&first, bytes.data() + next, sizeof first);
    if (first == kNegatedBranch) {
      const int64_t after = next + 1 + kBranchActionSize;
      return {result ? after : after + BranchDistance(bytes, next + 1), true, !result};
    }
    if ((first & 0xFF) == kBranch) {
      const int64_t after = next + kBranchActionSize;
      return {result ? after + BranchDistance(bytes, next) : after, true, result};
    }
  }
  return FuseAnyBranch(bytes, next, result);
}

}  // namespace lirra
