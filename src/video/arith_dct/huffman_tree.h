// A prefix code made from the weights of its symbols. Encoder and decoder each build it for themselves, so
// the way in which ties are broken is part of the format.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "foundation/bytes/bit_reader.h"

namespace lirra::ArithDct {

class HuffmanTree {
 public:
  static constexpr int kMaxSymbols = 12;

  HuffmanTree() = default;
  explicit HuffmanTree(std::span<const int> weights);

  int Read(BitReader& bits) const {
    auto [node, length] = shortcuts_[bits.PeekBits(kShortcutBits)];
    bits.SkipBits(length);
    while (!IsLeaf(node)) node = Child(node, bits.ReadBit());
    return node;
  }

 private:
  static constexpr int kShortcutBits = 6;

  // The nodes below kMaxSymbols are the leaves.
  static bool IsLeaf(uint8_t node) { return node < kMaxSymbols; }
  uint8_t Child(uint8_t node, bool bit) const { return children_[node - kMaxSymbols][bit]; }

  // Where the next bits lead from the root, and how many of them that takes.
  struct Shortcut {
    uint8_t node;
    uint8_t length;
  };

  std::array<std::array<uint8_t, 2>, kMaxSymbols - 1> children_{};
  std::array<Shortcut, 1 << kShortcutBits> shortcuts_{};
};

}  // namespace lirra::ArithDct
