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

// A branch alone, as a loop's test gives it, or one negation and a branch, as an "if" gives them, told from
// the first two bytes after a comparison whose result is `result`: where the code goes on, into `to`. False
// for anything else.
inline bool BranchesAtOnce(std::span<const uint8_t> bytes, int64_t next, bool result, int64_t& to) {
  if (next + 1 + kBranchActionSize > static_cast<int64_t>(bytes.size())) [[unlikely]]
    return false;
  constexpr auto kBranch = static_cast<uint8_t>(ActionCode::BranchIfTrue);
  constexpr auto kNegatedBranch = static_cast<uint16_t>(static_cast<uint8_t>(ActionCode::Not) | kBranch << 8);
  uint16_t first;
  std::memcpy(&first, bytes.data() + next, sizeof first);
  if (first == kNegatedBranch) {
    const int64_t after = next + 1 + kBranchActionSize;
    to = result ? after : after + BranchDistance(bytes, next + 1);
    return true;
  }
  if ((first & 0xFF) == kBranch) {
    const int64_t after = next + kBranchActionSize;
    to = result ? after + BranchDistance(bytes, next) : after;
    return true;
  }
  return false;
}

inline FusedBranch FuseBranch(std::span<const uint8_t> bytes, int64_t next, bool result) {
  if (int64_t to; BranchesAtOnce(bytes, next, result, to)) {
    return {to, true, result != (ActionCode{bytes[next]} == ActionCode::Not)};
  }
  return FuseAnyBranch(bytes, next, result);
}

}  // namespace lirra
