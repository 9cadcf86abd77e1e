#include "sound/codecs/mp3_frame_header.h"

namespace lirra {
namespace {

// In kbit/s, by layer and then by index from 1.
constexpr uint16_t kMpeg1Bitrates[3][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
constexpr uint16_t kLowRateBitrates[2][14] = {
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
constexpr uint32_t kMpeg1SampleRates[3] = {44100, 48000, 32000};

}  // namespace

std::optional<Mp3FrameHeader> Mp3::ParseFrameHeader(std::span<const uint8_t> bytes) {
  if (bytes.size() < Mp3FrameHeader::kSize || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
    return std::nullopt;
  const int versionBits = bytes[1] >> 3 & 3;
  const int layer = 4 - (bytes[1] >> 1 & 3);
  const int bitrateIndex = bytes[2] >> 4;
  const int rateIndex = bytes[2] >> 2 & 3;
  if (versionBits == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
    return std::nullopt;

  Mp3FrameHeader header;
  header.version = versionBits == 3   ? MpegVersion::One
                   : versionBits == 2 ? MpegVersion::Two
                                      : MpegVersion::TwoPointFive;
  const bool lowRate = header.version != MpegVersion::One;
  header.sampleRateIndex = rateIndex;
  header.sampleRate = kMpeg1SampleRates[rateIndex] >> static_cast<int>(header.version);
  header.samples = layer == 1 ? 384 : layer == 3 && lowRate ? 576 : 1152;
  header.channels = bytes[3] >> 6 == 3 ? 1 : 2;
  header.durationMs = static_cast<float>(header.samples * 1000.0 / header.sampleRate);

  const uint32_t bitrate =
      1000 * (lowRate ? kLowRateBitrates[layer != 1] : kMpeg1Bitrates[layer - 1])[bitrateIndex - 1];
  const uint32_t slotBytes = layer == 1 ? 4 : 1;
  const uint32_t paddingSlots = bytes[2] >> 1 & 1;
  header.frameBytes =
      (header.samples / 8 / slotBytes * bitrate / header.sampleRate + paddingSlots) * slotBytes;
  return header;
}

}  // namespace lirra
