// The two kinds of entropy coding of the arithmetic-coded DCT format, from the writing side.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace lirra::dct {

using Bytes = std::vector<uint8_t>;

// The bytes are the low end of the interval, as one long fraction.
class BoolWriter {
 public:
  // Returns the bit, so that a tree can be walked as it is written.
  bool Put(bool bit, int probability = 128) {
    const int split = 1 + ((range_ - 1) * probability >> 8);
    if (bit) {
      int carry = split << (8 - shifts_ % 8);
      for (size_t at = shifts_ / 8 + 1; carry != 0; --at, carry >>= 8) {
        carry += bytes_[at];
        bytes_[at] = static_cast<uint8_t>(carry);
      }
    }
    for (range_ = bit ? range_ - split : split; range_ < 128; range_ *= 2) ++shifts_;
    bytes_.resize(shifts_ / 8 + 2);
    return bit;
  }
  void Literal(int value, int bits) {
    while (bits-- > 0) Put(value >> bits & 1);
  }
  const Bytes& Data() const { return bytes_; }

 private:
  Bytes bytes_ = Bytes(2);
  int range_ = 255;
  size_t shifts_ = 0;
};

// The two low bits of a value, through a tree of three probabilities.
inline void PutBelowFour(BoolWriter& out, int value, const int* tree) {
  const bool high = out.Put(value & 2, tree[0]);
  out.Put(value & 1, tree[high ? 2 : 1]);
}

class RawWriter {
 public:
  void Literal(int value, int bits) {
    for (; bits-- > 0; ++count_) {
      if (count_ % 8 == 0) bytes_.push_back(0);
      bytes_.back() |= (value >> bits & 1) << (7 - count_ % 8);
    }
  }
  const Bytes& Data() const { return bytes_; }

 private:
  Bytes bytes_;
  size_t count_ = 0;
};

}  // namespace lirra::dct
