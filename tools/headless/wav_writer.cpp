#include "headless/wav_writer.h"

#include <string_view>

namespace lirra {

std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples) {
  constexpr uint32_t kPcm = 1;
  constexpr uint32_t kChannels = 2;
  constexpr uint32_t kRate = 44100;
  constexpr uint32_t kBits = 16;
  constexpr uint32_t kFrameBytes = kChannels * kBits / 8;
  constexpr uint32_t kFormatBytes = 16;
  constexpr uint32_t kHeaderBytesAfterLength = 36;

  std::vector<uint8_t> file;
  const auto name = [&](std::string_view text) {
    for (const char letter : text) file.push_back(static_cast<uint8_t>(letter));
  };
  const auto number = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  const auto dataBytes = static_cast<uint32_t>(samples.size_bytes());
  name("RIFF");
  number(kHeaderBytesAfterLength + dataBytes, 4);
  name("WAVEfmt ");
  number(kFormatBytes, 4);
  number(kPcm, 2);
  number(kChannels, 2);
  number(kRate, 4);
  number(kRate * kFrameBytes, 4);
  number(kFrameBytes, 2);
  number(kBits, 2);
  name("data");
  number(dataBytes, 4);
  for (const int16_t sample : samples) number(static_cast<uint16_t>(sample), 2);
  return file;
}

}  // namespace lirra
