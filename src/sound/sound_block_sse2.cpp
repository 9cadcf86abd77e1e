#include "sound/sound_block_sse2.h"

#ifdef __SSE2__

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>

namespace lirra::SoundBlock {
namespace {

constexpr size_t kLaneSamples = sizeof(__m128i) / sizeof(int16_t);

// Each sample comes twice. A level needs 16 bits without a sign, so unity is taken off it and added back after.
__m128i ScaleByLevels(__m128i doubledSamples, __m128i ramps) {
  const __m128i levels = _mm_srli_epi32(ramps, LevelRamp::kBits);
  const __m128i excess = _mm_madd_epi16(doubledSamples, _mm_xor_si128(levels, _mm_set1_epi32(1 << LevelRamp::kBits)));
  return _mm_add_epi32(_mm_srai_epi32(excess, LevelRamp::kBits), _mm_srai_epi32(doubledSamples, 16));
}

__m128i DivideByTenThousand(__m128i values) {
  // A trace too large, so that exact multiples do not fall short; far too little to lift anything else.
  const __m128d reciprocal = _mm_set1_pd(1e-4 * (1 + 0x1p-40));
  const auto lowHalf = [&](__m128i half) { return _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(half), reciprocal)); };
  return _mm_unpacklo_epi64(lowHalf(values), lowHalf(_mm_unpackhi_epi64(values, values)));
}

}  // namespace

std::span<int16_t> ApplyRampsSse2(std::span<int16_t> samples, LevelRamp& left, LevelRamp& right) {
  const __m128i twoSteps = _mm_setr_epi32(2 * left.step, 2 * right.step, 2 * left.step, 2 * right.step);
  __m128i ramps = _mm_setr_epi32(left.level, right.level, left.level + left.step, right.level + right.step);
  for (; samples.size() >= kLaneSamples; samples = samples.subspan(kLaneSamples)) {
    auto* lanes = reinterpret_cast<__m128i*>(samples.data());
    const __m128i frames = _mm_loadu_si128(lanes);
    const __m128i laterRamps = _mm_add_epi32(ramps, twoSteps);
    _mm_storeu_si128(lanes, _mm_packs_epi32(ScaleByLevels(_mm_unpacklo_epi16(frames, frames), ramps),
                                            ScaleByLevels(_mm_unpackhi_epi16(frames, frames), laterRamps)));
    ramps = _mm_add_epi32(laterRamps, twoSteps);
  }
  left.level = _mm_cvtsi128_si32(ramps);
  right.level = _mm_cvtsi128_si32(_mm_srli_epi64(ramps, 32));
  return samples;
}

std::span<int16_t> ApplyGainsSse2(std::span<int16_t> samples, const std::array<int64_t, 4>& gains) {
  if (std::any_of(gains.begin(), gains.end(), [](int64_t gain) { return std::abs(gain) > INT16_MAX; })) return samples;
  std::array<int16_t, kLaneSamples> narrowed;
  for (size_t i = 0; i < kLaneSamples; ++i) narrowed[i] = static_cast<int16_t>(gains[i % gains.size()]);
  const __m128i matrix = _mm_loadu_si128(reinterpret_cast<const __m128i*>(narrowed.data()));
  for (; samples.size() >= kLaneSamples; samples = samples.subspan(kLaneSamples)) {
    auto* lanes = reinterpret_cast<__m128i*>(samples.data());
    const __m128i frames = _mm_loadu_si128(lanes);
    _mm_storeu_si128(lanes, _mm_packs_epi32(DivideByTenThousand(_mm_madd_epi16(_mm_unpacklo_epi32(frames, frames), matrix)),
                                            DivideByTenThousand(_mm_madd_epi16(_mm_unpackhi_epi32(frames, frames), matrix))));
  }
  return samples;
}

}  // namespace lirra::SoundBlock

#else

namespace lirra::SoundBlock {

std::span<int16_t> ApplyRampsSse2(std::span<int16_t> samples, LevelRamp&, LevelRamp&) { return samples; }
std::span<int16_t> ApplyGainsSse2(std::span<int16_t> samples, const std::array<int64_t, 4>&) { return samples; }

}  // namespace lirra::SoundBlock

#endif
