#ifdef __SSE2__

#include <emmintrin.h>

#include "bitmap/codecs/png_format.h"

namespace lirra {
namespace {

// Four pixels as 16-bit lanes, from red, green, blue, alpha to blue, green, red, alpha, premultiplied.
inline __m128i PremultiplyLanes(__m128i lanes) {
  constexpr int kBlueGreenRedAlpha = _MM_SHUFFLE(3, 0, 1, 2);
  constexpr int kAlphaEverywhere = _MM_SHUFFLE(3, 3, 3, 3);
  const __m128i color =
      _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, kBlueGreenRedAlpha), kBlueGreenRedAlpha);
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, kAlphaEverywhere), kAlphaEverywhere);
  // Full alpha scales by 256, which keeps the color as it is.
  const __m128i scale = _mm_sub_epi16(alpha, _mm_cmpeq_epi16(alpha, _mm_set1_epi16(255)));
  const __m128i scaled = _mm_srli_epi16(_mm_mullo_epi16(color, scale), 8);
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  return _mm_or_si128(_mm_andnot_si128(alphaLanes, scaled), _mm_and_si128(alphaLanes, color));
}

}  // namespace

void PremultiplyRgba(const uint8_t* samples, std::span<uint32_t> pixels) {
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 4 <= pixels.size(); i += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + 4 * i));
    const __m128i low = PremultiplyLanes(_mm_unpacklo_epi8(bytes, zero));
    const __m128i high = PremultiplyLanes(_mm_unpackhi_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pixels[i]), _mm_packus_epi16(low, high));
  }
  PremultiplyRgbaPlain(samples + 4 * i, pixels.subspan(i));
}

}  // namespace lirra

#endif
