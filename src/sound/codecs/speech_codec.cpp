#include "sound/codecs/speech_codec.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "foundation/bytes/bit_reader.h"
#include "foundation/numbers/num.h"
#include "platform/clock.h"

namespace lirra {
namespace SpeechCodec {
namespace {

constexpr int kEnergyBits = 8 * kBlockBytes - 2 * kBitsPerHalf;

int IndexBits(std::span<const int> table) { return std::countr_zero(table.size()); }

// In an ascending table; the lower of two that are equally near.
template <typename T>
int NearestIndex(std::span<const T> table, T value) {
  const auto above = std::lower_bound(table.begin() + 1, table.end() - 1, value);
  return static_cast<int>(above - table.begin()) - (value - above[-1] <= *above - value);
}

// Each band's energy and amplitude, spread over its coefficients.
struct Envelope {
  // `indexFor` gives a band's index in its table, from its first and end coefficient and the last band's
  // energy.
  template <typename IndexFor>
  explicit Envelope(IndexFor indexFor) {
    int energy = 0;
    int first = 0;
    for (size_t band = 0; band < std::size(kBandEnds); first = kBandEnds[band++]) {
      const int end = kBandEnds[band];
      energy += EnergyTable(band)[indexFor(EnergyTable(band), first, end, energy)];
      // No sound is anywhere near this loud, but a hostile block can go beyond the range of a float.
      constexpr double kMostOctaves = 64;
      const auto amplitude = static_cast<float>(std::exp2(std::min(energy / kEnergyPerOctave, kMostOctaves)));
      std::fill(energies.begin() + first, energies.begin() + end, energy);
      std::fill(amplitudes.begin() + first, amplitudes.begin() + end, amplitude);
    }
    widths = AllocateBits(energies);
  }

  PerCoefficient<int> energies;
  PerCoefficient<float> amplitudes;
  PerCoefficient<int> widths;
};

int BandEnergy(const SpeechTransform::Values (&halves)[2], int first, int end) {
  constexpr double kEnergyPerLogPower = 1477.3197;
  double power = 0;
  for (const auto& half : halves) {
    for (int i = first; i < end; ++i) power += double{half[i]} * half[i];
  }
  return static_cast<int>(std::log(std::max(power / (2 * (end - first)), 1.0)) * kEnergyPerLogPower + 0.5);
}

// For a coefficient that got no bits.
float NoiseValue() {
  constexpr float kLevel = 0.7071f;
  return Num::Hash(Clock::Now31()) > 0x4000 ? kLevel : -kLevel;
}

}  // namespace
}  // namespace SpeechCodec

std::array<uint8_t, SpeechCodec::kBlockBytes> SpeechEncoder::Encode(
    std::span<const int16_t, SpeechCodec::kBlockSamples> samples) {
  using namespace SpeechCodec;
  SpeechTransform::Values halves[2];
  for (int half = 0; half < 2; ++half) {
    std::copy_n(&samples[half * kHalfSamples], kHalfSamples, halves[half].begin());
    halves[half] = transform_.Forward(halves[half]);
  }

  std::array<uint8_t, kBlockBytes> block{};
  int position = 0;
  const auto write = [&](int value, int width) {
    for (int bit = 0; bit < width; ++bit, ++position)
      block[position / 8] |= (value >> bit & 1) << position % 8;
    return value;
  };
  const Envelope envelope([&](std::span<const int> table, int first, int end, int lastEnergy) {
    return write(NearestIndex(table, BandEnergy(halves, first, end) - lastEnergy), IndexBits(table));
  });
  for (int half = 0; half < 2; ++half) {
    position = kEnergyBits + half * kBitsPerHalf;
    for (int i = 0; i < kCodedCoefficients; ++i) {
      const int width = envelope.widths[i];
      if (width > 0) write(NearestIndex(Codebook(width), halves[half][i] / envelope.amplitudes[i]), width);
    }
  }
  return block;
}

std::array<int16_t, SpeechCodec::kBlockSamples> SpeechDecoder::Decode(
    std::span<const uint8_t, SpeechCodec::kBlockBytes> block) {
  using namespace SpeechCodec;
  LsbBitReader bits(block);
  const Envelope envelope(
      [&](std::span<const int> table, int, int, int) { return bits.ReadUBits(IndexBits(table)); });

  std::array<int16_t, kBlockSamples> samples;
  for (int half = 0; half < 2; ++half) {
    bits.SkipBits(kEnergyBits + half * kBitsPerHalf - bits.BitPosition());
    const float noise = NoiseValue();
    SpeechTransform::Values coefficients{};
    for (int i = 0; i < kCodedCoefficients; ++i) {
      const int width = envelope.widths[i];
      coefficients[i] = envelope.amplitudes[i] * (width > 0 ? Codebook(width)[bits.ReadUBits(width)] : noise);
    }
    const SpeechTransform::Values values = transform_.Inverse(coefficients);
    std::transform(values.begin(), values.end(), &samples[half * kHalfSamples], [](float value) {
      return static_cast<int16_t>(std::clamp<float>(value, INT16_MIN, INT16_MAX));
    });
  }
  return samples;
}

}  // namespace lirra
