#include "movie_builder/media.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace lirra::build {

uint8_t SoundFormat::Byte() const {
  constexpr int kLowestRate = 5512;
  const int rateIndex = std::countr_zero<unsigned>(rate / kLowestRate);
  return codec << 4 | rateIndex << 2 | is16Bit << 1 | isStereo;
}

Sound Sound::FromSamples(std::span<const int16_t> samples, int rate, bool isStereo) {
  Writer data;
  for (int16_t sample : samples) data.U16(sample);
  return {.format = {.rate = rate, .isStereo = isStereo},
          .sampleCount = static_cast<uint32_t>(samples.size() / (isStereo ? 2 : 1)),
          .data = data.Data()};
}

Sound Sound::Tone(double hertz, double seconds, int amplitude, int rate) {
  std::vector<int16_t> samples(std::lround(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] =
        static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hertz * i / rate)));
  }
  return FromSamples(samples, rate);
}

void Sound::Write(Writer& out) const {
  out.U8(format.Byte()).U32(sampleCount);
  if (format.codec == SoundFormat::kMp3) out.U16(seekSamples);
  out.Append(data);
}

void SoundStart::Write(Writer& out) const {
  out.Align().Bits(4, static_cast<uint8_t>(sync));
  out.Flags({!envelope.empty(), loops.has_value(), outPoint.has_value(), inPoint.has_value()});
  if (inPoint) out.U32(*inPoint);
  if (outPoint) out.U32(*outPoint);
  if (loops) out.U16(*loops);
  if (!envelope.empty()) out.U8(envelope.size());
  for (const EnvelopePoint& point : envelope) out.U32(point.position).U16(point.left).U16(point.right);
}

}  // namespace lirra::build
