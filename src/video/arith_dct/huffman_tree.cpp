#include "video/arith_dct/huffman_tree.h"

#include <algorithm>
#include <vector>

namespace lirra::ArithDct {

HuffmanTree::HuffmanTree(std::span<const int> weights) {
  struct Subtree {
    int weight;
    uint8_t node;
  };
  std::vector<Subtree> lightestFirst;
  const auto insert = [&](int weight, size_t node) {
    const auto place = std::find_if(lightestFirst.begin(), lightestFirst.end(),
                                    [&](const Subtree& other) { return other.weight >= weight; });
    lightestFirst.insert(place, {weight, static_cast<uint8_t>(node)});
  };

  for (size_t symbol = 0; symbol < weights.size(); ++symbol) insert(std::max(weights[symbol], 1), symbol);
  for (size_t joined = 0; lightestFirst.size() > 1; ++joined) {
    const Subtree zero = lightestFirst[0];
    const Subtree one = lightestFirst[1];
    lightestFirst.erase(lightestFirst.begin(), lightestFirst.begin() + 2);
    children_[joined] = {zero.node, one.node};
    insert(zero.weight + one.weight, kMaxSymbols + joined);
  }

  for (size_t prefix = 0; prefix < shortcuts_.size(); ++prefix) {
    auto& [node, length] = shortcuts_[prefix] = {lightestFirst[0].node, 0};
    for (; length < kShortcutBits && !IsLeaf(node); ++length) {
      node = Child(node, prefix >> (kShortcutBits - 1 - length) & 1);
    }
  }
}

}  // namespace lirra::ArithDct
