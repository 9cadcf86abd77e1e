#include "render/raster/paint/span_routines.h"

#ifdef __SSE2__

#include <emmintrin.h>

#include "platform/cpu.h"
#include "render/raster/bitmap_buffer.h"

namespace lirra {
namespace {

__m128i LoadFour(const Pixel* pixels) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)); }
void StoreFour(Pixel* pixels, __m128i value) { _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), value); }
__m128i Splat(uint32_t word) { return _mm_set1_epi32(static_cast<int>(word)); }

// `share` holds 256 - alpha in both halves of each pixel.
__m128i OverFour(__m128i source, __m128i share, __m128i backdrop) {
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  const __m128i blueRed = _mm_mullo_epi16(_mm_and_si128(backdrop, lowBytes), share);
  const __m128i greenAlpha = _mm_mullo_epi16(_mm_srli_epi16(backdrop, 8), share);
  return _mm_add_epi8(source,
                      _mm_or_si128(_mm_srli_epi16(blueRed, 8), _mm_andnot_si128(lowBytes, greenAlpha)));
}

void FillSse2(Pixel color, Pixel* out, int count) {
  if (count < 4) {
    for (int i = 0; i < count; ++i) out[i] = color;
    return;
  }
  const __m128i four = Splat(color);
  for (int i = 0; i < count - 4; i += 4) StoreFour(out + i, four);
  StoreFour(out + count - 4, four);
}

void AlphaOverSolidSse2(Pixel color, Pixel* backdrop, int count) {
  const __m128i source = Splat(color);
  const __m128i share = _mm_set1_epi16(static_cast<short>(256 - AlphaOf(color)));
  int i = 0;
  for (; i + 4 <= count; i += 4) StoreFour(backdrop + i, OverFour(source, share, LoadFour(backdrop + i)));
  for (; i < count; ++i) backdrop[i] = AlphaOver(color, backdrop[i]);
}

template <bool kIgnoreTransparent>
void AlphaOverSpanSse2(const Pixel* source, Pixel* backdrop, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i four = LoadFour(source + i);
    const __m128i alpha = _mm_srli_epi32(four, 24);
    if (kIgnoreTransparent) four = _mm_andnot_si128(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()), four);
    const __m128i share = _mm_sub_epi16(_mm_set1_epi16(256), _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16)));
    StoreFour(backdrop + i, OverFour(four, share, LoadFour(backdrop + i)));
  }
  for (; i < count; ++i) {
    if (!kIgnoreTransparent || AlphaOf(source[i]) != 0) backdrop[i] = AlphaOver(source[i], backdrop[i]);
  }
}

// The weights of four samples. Each 32-bit lane has the upper neighbour's weight below the lower one's.
struct FourWeights {
  __m128i left;
  __m128i right;
};

FourWeights FourFineWeights(const SampleRay& ray) {
  const auto fractions = [](uint32_t start, uint32_t step) {
    const __m128i offsets =
        _mm_setr_epi32(0, static_cast<int>(step), static_cast<int>(2 * step), static_cast<int>(3 * step));
    return _mm_and_si128(_mm_srli_epi32(_mm_add_epi32(Splat(start), offsets), 8), Splat(0xFF));
  };
  const auto product = [](__m128i a, __m128i b) { return _mm_srli_epi32(_mm_madd_epi16(a, b), 8); };
  const __m128i one = Splat(256);
  const __m128i fx = fractions(ray.x, ray.dx);
  const __m128i fy = fractions(ray.y, ray.dy);
  const __m128i topLeft = product(_mm_sub_epi32(one, fx), _mm_sub_epi32(one, fy));
  const __m128i topRight = product(fx, _mm_sub_epi32(one, fy));
  const __m128i bottomLeft = product(_mm_sub_epi32(one, fx), fy);
  const __m128i bottomRight = _mm_sub_epi32(_mm_sub_epi32(one, topLeft), _mm_add_epi32(topRight, bottomLeft));
  return {_mm_or_si128(topLeft, _mm_slli_epi32(bottomLeft, 16)),
          _mm_or_si128(topRight, _mm_slli_epi32(bottomRight, 16))};
}

FourWeights FourCoarseWeights(SampleRay ray) {
  const auto next = [&ray] {
    const __m128i weights = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&CoarseWeights(ray.x, ray.y)));
    ray.Advance();
    return weights;
  };
  const __m128i first = next();
  const __m128i firstTwo = _mm_unpacklo_epi32(first, next());
  const __m128i third = next();
  const __m128i lastTwo = _mm_unpacklo_epi32(third, next());
  return {_mm_unpacklo_epi64(firstTwo, lastTwo), _mm_unpackhi_epi64(firstTwo, lastTwo)};
}

template <Smoothing kSmoothing>
class SmoothSamplerSse2 {
 public:
  static void Sample(const BitmapBuffer& source, SampleRay ray, int count, Pixel* out) {
    SmoothSamplerSse2 sampler(source, ray);
    int i = 0;
    for (; i + 4 <= count; i += 4) StoreFour(out + i, sampler.NextFour());
    for (; i < count; ++i) out[i] = sampler.NextOne();
  }

 private:
  SmoothSamplerSse2(const BitmapBuffer& source, SampleRay ray)
      : pixels_(source.Row(0)),
        rowBytes_(source.RowBytes()),
        lastColumn_(source.Width() - 1),
        lastRow_(source.Height() - 1),
        ray_(ray) {}

  [[gnu::always_inline]] FourWeights Weights() const {
    return kSmoothing == Smoothing::Fine ? FourFineWeights(ray_) : FourCoarseWeights(ray_);
  }

  [[gnu::always_inline]] __m128i NextFour() {
    const FourWeights weights = Weights();
    const __m128i first = Mix<0>(weights);
    const __m128i firstTwo = _mm_packs_epi32(first, Mix<1>(weights));
    const __m128i third = Mix<2>(weights);
    return Pack(firstTwo, _mm_packs_epi32(third, Mix<3>(weights)));
  }

  [[gnu::always_inline]] Pixel NextOne() {
    const __m128i channels = Mix<0>(Weights());
    const __m128i twice = _mm_packs_epi32(channels, channels);
    return static_cast<Pixel>(_mm_cvtsi128_si32(Pack(twice, twice)));
  }

  static __m128i Pack(__m128i firstTwo, __m128i lastTwo) {
    const __m128i four = _mm_packus_epi16(firstTwo, lastTwo);
    return kSmoothing == Smoothing::CoarseOpaque ? _mm_or_si128(four, Splat(kOpaqueAlpha)) : four;
  }

  [[gnu::always_inline]] __m128i LoadPair(const uint8_t* row, int column) const {
    __m128i pair;
    if (column < lastColumn_) [[likely]] {
      pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + column * sizeof(Pixel)));
    } else {
      pair = _mm_unpacklo_epi32(Splat(LoadFromRow<Pixel>(row, column)), Splat(LoadFromRow<Pixel>(row, 0)));
    }
    return kSmoothing == Smoothing::CoarseOpaque ? _mm_and_si128(pair, Splat(kSevenBitBlueMask)) : pair;
  }

  // The four channels of the next sample, each in a 32-bit lane.
  template <int kLane>
  [[gnu::always_inline]] __m128i Mix(const FourWeights& weights) {
    constexpr int kBroadcast = _MM_SHUFFLE(kLane, kLane, kLane, kLane);
    const uint8_t* top = pixels_ + ray_.Row() * rowBytes_;
    const uint8_t* bottom = ray_.Row() < lastRow_ ? top + rowBytes_ : pixels_;
    const __m128i columns = _mm_unpacklo_epi8(LoadPair(top, ray_.Column()), LoadPair(bottom, ray_.Column()));
    ray_.Advance();
    const __m128i left = _mm_madd_epi16(_mm_unpacklo_epi8(columns, _mm_setzero_si128()),
                                        _mm_shuffle_epi32(weights.left, kBroadcast));
    const __m128i right = _mm_madd_epi16(_mm_unpackhi_epi8(columns, _mm_setzero_si128()),
                                         _mm_shuffle_epi32(weights.right, kBroadcast));
    return _mm_srli_epi32(_mm_add_epi32(left, right), 8);
  }

  const uint8_t* pixels_;
  ptrdiff_t rowBytes_;
  int lastColumn_;
  int lastRow_;
  SampleRay ray_;
};

}  // namespace

const SpanRoutines* SpanRoutines::Sse2() {
  static constexpr SpanRoutines kRoutines = {
      FillSse2,
      AlphaOverSolidSse2,
      AlphaOverSpanSse2<false>,
      AlphaOverSpanSse2<true>,
      {SmoothSamplerSse2<Smoothing::CoarseOpaque>::Sample, SmoothSamplerSse2<Smoothing::Coarse>::Sample,
       SmoothSamplerSse2<Smoothing::Fine>::Sample},
  };
  return Cpu::HasSse2() ? &kRoutines : nullptr;
}

}  // namespace lirra

#else

const lirra::SpanRoutines* lirra::SpanRoutines::Sse2() { return nullptr; }

#endif
