#include "headless/wav_writer.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace lirra {
namespace {

constexpr uint32_t kPcm = 1;
constexpr uint32_t kChannels = 2;
constexpr uint32_t kRate = 44100;
constexpr uint32_t kBits = 16;
constexpr uint32_t kFrameBytes = kChannels * kBits / 8;
constexpr uint32_t kFormatBytes = 16;
constexpr uint32_t kHeaderBytesAfterLength = 36;
constexpr size_t kHeaderBytes = 44;

}  // namespace

std::optional<WavWriter> WavWriter::Create(std::string_view path) {
  std::optional<PlatformFile> file = PlatformFile::Open(path, FileMode::WriteThrough);
  if (!file) return std::nullopt;
  WavWriter writer(std::move(*file));
  if (!writer.WriteHeader()) return std::nullopt;
  return writer;
}

bool WavWriter::WriteHeader() {
  std::array<uint8_t, kHeaderBytes> header{};
  size_t at = 0;
  const auto name = [&](std::string_view text) {
    for (const char letter : text) header[at++] = static_cast<uint8_t>(letter);
  };
  const auto number = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) header[at++] = static_cast<uint8_t>(value >> (8 * i));
  };
  const auto dataBytes = static_cast<uint32_t>(dataBytes_);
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
  const int64_t end = static_cast<int64_t>(kHeaderBytes + dataBytes_);
  return file_.Seek(0, SeekOrigin::Start) == 0 && file_.Write(header) == header.size() &&
         file_.Seek(end, SeekOrigin::Start) == end;
}

bool WavWriter::Append(std::span<const int16_t> samples) {
  const size_t room = static_cast<size_t>((kMostDataBytes - dataBytes_) / sizeof(int16_t));
  samples = samples.first(std::min(samples.size(), room));
  if (samples.empty()) return true;
  std::vector<uint8_t> bytes;
  bytes.reserve(samples.size_bytes());
  for (const int16_t sample : samples) {
    bytes.push_back(static_cast<uint8_t>(sample));
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8));
  }
  const size_t written = file_.Write(bytes);
  // Only whole stereo frames count, so that the header never promises a half one.
  dataBytes_ += written - written % kFrameBytes;
  return WriteHeader() && written == bytes.size();
}

bool WavWriter::Close() { return file_.Close(); }

}  // namespace lirra
