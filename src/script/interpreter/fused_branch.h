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

inline FusedBranch FuseBranch(std::span<const uint8_t> bytes, int64_t next, bool result) {
  // With room for two negations and a branch after it, the bytes are read without a test of the length each.
  if (next + 2 + kBranchActionSize <= static_cast<int64_t>(bytes.size())) [[likely]] {
    const uint8_t* const at = bytes.data() + next;
    constexpr auto kNot = static_cast<uint8_t>(ActionCode::Not);
    const int negations = at[0] != kNot ? 0 : at[1] != kNot ? 1 : 2;
    result = result != (negations == 1);
    next += negations;
    if (ActionCode{at[negations]} != ActionCode::BranchIfTrue) return {next, false, result};
    if (result) next += BranchDistance(bytes, next);
    return {next + kBranchActionSize, true, result};
  }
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

}  // namespace lirra
