#ifdef __SSE2__

#include "video/yuv/frame_converter.h"
#include "video/yuv/lanes_sse2.h"

namespace lirra::FrameConverter {

void ConvertPairs(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* out, int pairs) {
  using namespace Yuv;
  const auto loadDoubled = [](const uint8_t* samples) {
    const __m128i four = _mm_loadu_si32(samples);
    return FromRaw(_mm_unpacklo_epi8(_mm_unpacklo_epi8(four, four), _mm_setzero_si128())) - 128;
  };
  for (; pairs >= 4; pairs -= 4, y += 8, u += 4, v += 4, out += 8) {
    const Lanes aboveBlack = LoadPixels(y) - 16;
    const Lanes luma = aboveBlack * 74 + (aboveBlack >> 1);
    const Lanes blueness = loadDoubled(u);
    const Lanes redness = loadDoubled(v);
    const Lanes red = (luma + redness * 102) >> 6;
    const Lanes green = (luma - blueness * 25 - redness * 52) >> 6;
    const Lanes blue = AddSaturating(luma, blueness * 129) >> 6;

    const __m128i blueRed = _mm_packus_epi16(Raw(blue), Raw(red));
    const __m128i greenAlpha = _mm_packus_epi16(Raw(green), Raw(Splat(255)));
    const __m128i low = _mm_unpacklo_epi8(blueRed, greenAlpha);
    const __m128i high = _mm_unpackhi_epi8(blueRed, greenAlpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(low, high));
  }
  ConvertPairsPlain(y, u, v, out, pairs);
}

}  // namespace lirra::FrameConverter

#endif
