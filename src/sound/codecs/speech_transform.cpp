#include "sound/codecs/speech_transform.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace lirra {
namespace {

constexpr int kTransformSize = SpeechCodec::kHalfSamples;
constexpr int kFftSize = kTransformSize / 2;
constexpr int kLastValue = kTransformSize - 1;

using Complex = std::complex<float>;

struct TransformTables {
  static const TransformTables& Get() {
    static const TransformTables tables;
    return tables;
  }

  TransformTables() {
    constexpr double kAngle = std::numbers::pi / kTransformSize;
    for (int n = 0; n < kTransformSize; ++n) window[n] = static_cast<float>(std::sin((n + 0.5) * kAngle / 2));
    for (int n = 0; n < kFftSize; ++n) {
      before[n] = std::polar(std::sqrt(2.0 / kTransformSize), -(n + 0.25) * kAngle);
      after[n] = std::polar(1.0, -n * kAngle);
      roots[n] = std::polar(1.0, -4 * n * kAngle);
      bitReversed[n] = n == 0 ? 0 : bitReversed[n / 2] / 2 + n % 2 * kFftSize / 2;
    }
  }

  SpeechTransform::Values window;  // The rising half.
  Complex before[kFftSize], after[kFftSize], roots[kFftSize];
  int bitReversed[kFftSize];
};

// The orthonormal DCT-IV, which is its own inverse, through an FFT of half its size.
SpeechTransform::Values DctIv(const SpeechTransform::Values& in) {
  const TransformTables& tables = TransformTables::Get();
  Complex z[kFftSize];
  for (int n = 0; n < kFftSize; ++n) {
    z[tables.bitReversed[n]] = Complex(in[2 * n], in[kLastValue - 2 * n]) * tables.before[n];
  }
  for (int half = 1; half < kFftSize; half *= 2) {
    for (int start = 0; start < kFftSize; start += 2 * half) {
      for (int i = start; i < start + half; ++i) {
        const Complex turned = z[i + half] * tables.roots[(i - start) * (kFftSize / 2 / half)];
        z[i + half] = z[i] - turned;
        z[i] += turned;
      }
    }
  }
  SpeechTransform::Values out;
  for (int k = 0; k < kFftSize; ++k) {
    const Complex pair = z[k] * tables.after[k];
    out[2 * k] = pair.real();
    out[kLastValue - 2 * k] = -pair.imag();
  }
  return out;
}

}  // namespace

SpeechTransform::Values SpeechTransform::Forward(const Values& samples) {
  const Values& window = TransformTables::Get().window;
  Values folded;
  for (int n = 0; n < kFftSize; ++n) {
    const int mirror = kLastValue - n;
    folded[kFftSize - 1 - n] = -(samples[mirror] * window[n] + samples[n] * window[mirror]);
    folded[kFftSize + n] = overlap_[n];
    overlap_[n] = samples[n] * window[n] - samples[mirror] * window[mirror];
  }
  return DctIv(folded);
}

SpeechTransform::Values SpeechTransform::Inverse(const Values& coefficients) {
  const Values& window = TransformTables::Get().window;
  const Values folded = DctIv(coefficients);
  Values samples;
  for (int n = 0; n < kFftSize; ++n) {
    const int mirror = kLastValue - n;
    const float fresh = folded[kFftSize + n];
    const float kept = overlap_[n];
    samples[n] = fresh * window[n] + kept * window[mirror];
    samples[mirror] = kept * window[n] - fresh * window[mirror];
    overlap_[n] = -folded[kFftSize - 1 - n];
  }
  return samples;
}

}  // namespace lirra
