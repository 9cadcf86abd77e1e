// The binary arithmetic decoder. A probability is the chance of a 0, in 256ths. Past the end of its bytes the
// decoder reads zeros, so a damaged frame still ends after its last macroblock, and it counts them, so that a
// frame cut short can be told from one that merely ends.
#pragma once

#include <bit>
#include <cstdint>
#include <span>

namespace lirra::ArithDct {

using Probability = uint8_t;

class BoolDecoder {
 public:
  BoolDecoder() = default;
  explicit BoolDecoder(std::span<const uint8_t> bytes) : next_(bytes.data()), end_(next_ + bytes.size()) {}

  [[gnu::always_inline]] bool Bool(Probability probability) {
    if (spareBits_ < 0) Refill();
    const uint32_t split = 1 + (((range_ - 1) * probability) >> 8);
    const uint64_t threshold = uint64_t{split} << kTopByte;
    const bool bit = window_ >= threshold;
    range_ = bit ? range_ - split : split;
    window_ -= bit ? threshold : 0;

    const int shift = std::countl_zero(range_) - 24;
    range_ <<= shift;
    window_ <<= shift;
    spareBits_ -= shift;
    return bit;
  }

  bool EvenBool() { return Bool(128); }

  int Literal(int bits) {
    int value = 0;
    while (bits-- > 0) value = value << 1 | EvenBool();
    return value;
  }

  // True once far more has been read than the bytes hold: more than the look-ahead of the window and the
  // last bits that an encoder may leave out.
  bool Exhausted() const { return missing_ > kSlackBytes; }

  // Replaces the probability if the frame says so, and tells whether it did.
  bool Update(Probability& probability, Probability unchanged) {
    if (!Bool(unchanged)) return false;
    const int half = Literal(7);
    probability = static_cast<Probability>(half == 0 ? 1 : 2 * half);
    return true;
  }

 private:
  static constexpr int kTopByte = 56;
  static constexpr int kSlackBytes = 16;

  void Refill() {
    for (; spareBits_ <= kTopByte - 8; spareBits_ += 8) {
      if (next_ != end_) {
        window_ |= uint64_t{*next_++} << (kTopByte - 8 - spareBits_);
      } else {
        ++missing_;
      }
    }
  }

  const uint8_t* next_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint64_t window_ = 0;
  uint32_t range_ = 255;
  int spareBits_ = -8;  // Of the window, below its top byte.
  int missing_ = 0;     // Zero bytes taken past the end.
};

}  // namespace lirra::ArithDct
