// The binary arithmetic decoder. A probability is the chance of a 0, in 256ths. Past the end of its bytes the
// decoder reads zeros, so a damaged frame still ends after its last macroblock, and it counts them, so that a
// frame cut short can be told from one that merely ends.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace lirra::ArithDct {

using Probability = uint8_t;

class BoolDecoder {
 public:
  BoolDecoder() = default;
  explicit BoolDecoder(std::span<const uint8_t> bytes) : next_(bytes.data()), end_(next_ + bytes.size()) {}

  // For a choice of what is read next.
  [[gnu::always_inline]] bool Bool(Probability probability) {
    if (spareBits_ < 0) Refill();
    const uint32_t split = 1 + (((range_ - 1) * probability) >> 8);
    const bool bit = (window_ >> kTopByte) >= split;
    range_ = bit ? range_ - split : split;
    window_ -= bit ? uint64_t{split} << kTopByte : 0;
    Normalize();
    return bit;
  }

  // For a bit of a value (a sign, the low bits of a magnitude or a run). These are close to even odds, and a
  // branch on them would be mispredicted about half the time, so they are taken without one.
  [[gnu::always_inline]] int Bit(Probability probability) {
    if (spareBits_ < 0) Refill();
    return TakeBit(((range_ - 1) * probability) >> 8);
  }

  // Bit(128), whose split is half the range rounded up.
  [[gnu::always_inline]] int EvenBit() {
    if (spareBits_ < 0) Refill();
    return TakeBit((range_ - 1) >> 1);
  }

  bool EvenBool() { return EvenBit(); }

  int Literal(int bits) {
    int value = 0;
    while (bits-- > 0) value = value << 1 | EvenBit();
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

  // The split less one; the bit is 1 when the top byte of the window reaches the split. Both are below 256,
  // so the sign of their difference is the bit.
  [[gnu::always_inline]] int TakeBit(uint32_t belowSplit) {
    const uint32_t split = belowSplit + 1;
    const int32_t top = static_cast<int32_t>(window_ >> kTopByte);
    const int32_t one = (static_cast<int32_t>(belowSplit) - top) >> 31;  // All ones, or zero.
#ifdef __x86_64__
    // A conditional move is two steps shorter than the masks, and compilers will not reliably choose one.
    uint32_t range = range_ - split;
    asm("cmp %[split], %[top]\n\tcmovb %[split], %[range]"
        : [range] "+r"(range)
        : [split] "r"(split), [top] "r"(top)
        : "cc");
    range_ = range;
#else
    range_ = split + ((range_ - 2 * split) & static_cast<uint32_t>(one));
#endif
    window_ -= (uint64_t{split} << kTopByte) & static_cast<uint64_t>(int64_t{one});
    Normalize();
    return one & 1;
  }

  // The range is never 0, so a clz will do. It is at least 24 for a range below 256, and taking 24 away is
  // then the same as flipping those bits, which folds into the instruction that counts them.
  [[gnu::always_inline]] void Normalize() {
    const int shift = __builtin_clz(range_) ^ 24;
    range_ <<= shift;
    window_ <<= shift;
    spareBits_ -= shift;
  }

  // Called when the window holds less than its top byte, and fills it with as many whole bytes as fit.
  [[gnu::always_inline]] void Refill() {
    if (end_ - next_ < 8) [[unlikely]]
      return RefillNearTheEnd();
    uint64_t bytes;
    std::memcpy(&bytes, next_, sizeof bytes);
    const int count = (kTopByte - spareBits_) / 8;
    bytes = __builtin_bswap64(bytes) & ~uint64_t{0} << (64 - 8 * count);
    window_ |= bytes >> (8 + spareBits_);
    next_ += count;
    spareBits_ += 8 * count;
  }

  void RefillNearTheEnd() {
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
