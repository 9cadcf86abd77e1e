// Writes sound as a WAV file in the mixer's format: 44.1 kHz, 16 bits, stereo.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/platform_file.h"

namespace lirra {

// Samples alternate left and right. The file is written as the sound comes, and its header always tells how
// much is there, so that it is whole even when the program dies before the end.
class WavWriter {
 public:
  // The most sound one file can hold: its sizes are 32-bit.
  static constexpr uint64_t kMostDataBytes = UINT32_MAX - 36 - UINT32_MAX % 4;

  static std::optional<WavWriter> Create(std::string_view path);

  // False when the file could not take them. Once the file is full nothing more is written.
  bool Append(std::span<const int16_t> samples);
  bool IsFull() const { return dataBytes_ == kMostDataBytes; }
  // False when what was written may not have been stored.
  bool Close();

 private:
  explicit WavWriter(PlatformFile file) : file_(std::move(file)) {}
  bool WriteHeader();

  PlatformFile file_;
  uint64_t dataBytes_ = 0;
};

}  // namespace lirra
