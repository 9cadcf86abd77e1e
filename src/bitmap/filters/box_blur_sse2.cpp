#ifdef __SSE2__

#include <emmintrin.h>

#include "bitmap/filters/box_blur.h"

namespace lirra {
namespace {

// One half of a slice, moving along its lines.
class SlidingBox {
 public:
  explicit SlidingBox(const BoxKernel& kernel)
      : weight_(Splat(kernel.weight)),
        rimWeight_(Splat(kernel.rimWeight)),
        total_(Splat(kernel.Total())),
        largestRemainder_(Splat(kernel.Total() - 1)),
        reciprocal_(Splat(0x10000 / kernel.Total())) {}

  void Add(__m128i samples) { window_ = _mm_add_epi16(window_, samples); }

  template <bool kArgb>
  __m128i Step(__m128i left, __m128i leaving, __m128i entering) {
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(window_, weight_),
                                _mm_mullo_epi16(_mm_add_epi16(left, entering), rimWeight_));
    Add(_mm_sub_epi16(entering, leaving));
    if constexpr (kArgb) {
      const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sum, 0xFF), 0xFF);
      sum = _mm_andnot_si128(_mm_cmpeq_epi16(alpha, _mm_setzero_si128()), sum);
    }
    // The product with the reciprocal is the quotient or one less, which the remainder tells.
    const __m128i estimate = _mm_mulhi_epu16(sum, reciprocal_);
    const __m128i remainder = _mm_sub_epi16(sum, _mm_mullo_epi16(estimate, total_));
    return _mm_sub_epi16(estimate, _mm_cmpgt_epi16(remainder, largestRemainder_));
  }

 private:
  static __m128i Splat(int value) { return _mm_set1_epi16(static_cast<int16_t>(value)); }

  const __m128i weight_, rimWeight_, total_, largestRemainder_, reciprocal_;
  __m128i window_ = _mm_setzero_si128();
};

template <bool kArgb>
void BlurSlicesSse2(const __m128i* in, __m128i* out, int length, const BoxKernel kernel) {
  const auto low = [in](int x) { return _mm_unpacklo_epi8(in[x], _mm_setzero_si128()); };
  const auto high = [in](int x) { return _mm_unpackhi_epi8(in[x], _mm_setzero_si128()); };
  SlidingBox lower(kernel), upper(kernel);
  for (int x = -kernel.reach; x <= kernel.reach; ++x) {
    lower.Add(low(x));
    upper.Add(high(x));
  }
  for (int x = 0; x < length; ++x) {
    const int leaving = x - kernel.reach, entering = x + kernel.reach + 1;
    out[x] = _mm_packus_epi16(lower.Step<kArgb>(low(leaving - 1), low(leaving), low(entering)),
                              upper.Step<kArgb>(high(leaving - 1), high(leaving), high(entering)));
  }
}

}  // namespace

void BlurPass(const BlurSlice* in, BlurSlice* out, int length, const BoxKernel& kernel) {
  const auto blur = kernel.argb ? BlurSlicesSse2<true> : BlurSlicesSse2<false>;
  blur(reinterpret_cast<const __m128i*>(in), reinterpret_cast<__m128i*>(out), length, kernel);
}

}  // namespace lirra

#endif
