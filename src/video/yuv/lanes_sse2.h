// One row of a block in one SSE2 register.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "video/yuv/block.h"

namespace lirra::Yuv {

// Eight 16-bit values, with the arithmetic operators.
using Lanes [[gnu::vector_size(16)]] = int16_t;

inline __m128i Raw(Lanes lanes) { return reinterpret_cast<__m128i>(lanes); }
inline Lanes FromRaw(__m128i raw) { return reinterpret_cast<Lanes>(raw); }
inline Lanes Splat(int value) { return FromRaw(_mm_set1_epi16(static_cast<int16_t>(value))); }
inline Lanes Min(Lanes a, Lanes b) { return FromRaw(_mm_min_epi16(Raw(a), Raw(b))); }
inline Lanes Max(Lanes a, Lanes b) { return FromRaw(_mm_max_epi16(Raw(a), Raw(b))); }
inline Lanes Abs(Lanes a) { return Max(a, FromRaw(_mm_subs_epi16(_mm_setzero_si128(), Raw(a)))); }
inline Lanes AddSaturating(Lanes a, Lanes b) { return FromRaw(_mm_adds_epi16(Raw(a), Raw(b))); }

inline Lanes LoadPixels(const uint8_t* pixels) {
  return FromRaw(_mm_unpacklo_epi8(_mm_loadu_si64(pixels), _mm_setzero_si128()));
}
inline void StorePixels(uint8_t* pixels, Lanes values) {
  _mm_storeu_si64(pixels, _mm_packus_epi16(Raw(values), Raw(values)));
}

inline int SumOfWords(__m128i words) {
  words = _mm_add_epi32(words, _mm_srli_si128(words, 8));
  return _mm_cvtsi128_si32(_mm_add_epi32(words, _mm_srli_si128(words, 4)));
}
inline int SumOfLanes(Lanes lanes) { return SumOfWords(_mm_madd_epi16(Raw(lanes), Raw(Splat(1)))); }

// Three perfect shuffles.
[[gnu::always_inline]] inline void Transpose(Lanes* rows) {
#pragma GCC unroll 3
  for (int round = 0; round < 3; ++round) {
    Lanes shuffled[kBlockSize];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      shuffled[2 * i] = FromRaw(_mm_unpacklo_epi16(Raw(rows[i]), Raw(rows[i + 4])));
      shuffled[2 * i + 1] = FromRaw(_mm_unpackhi_epi16(Raw(rows[i]), Raw(rows[i + 4])));
    }
#pragma GCC unroll 8
    for (int i = 0; i < kBlockSize; ++i) rows[i] = shuffled[i];
  }
}

// -1 in the lanes that are negative; WithSign negates those of a magnitude.
inline Lanes SignOf(Lanes lanes) { return lanes >> 15; }
inline Lanes WithSign(Lanes magnitude, Lanes sign) { return (magnitude ^ sign) - sign; }

}  // namespace lirra::Yuv
