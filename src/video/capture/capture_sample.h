// One image as a capture device delivers it, and its way into the one format that the player works on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "video/capture/capture_mode.h"

namespace lirra {

struct CaptureSample {
  SampleFormat format;
  CaptureSize size;
  size_t rowBytes;                 // Unless it is compressed.
  std::span<const uint8_t> bytes;  // Rows from the top.
};

// Cuts an image of `size` from the middle of the sample, into unpadded rows of blue, green and red bytes from
// the bottom. False, with nothing written, for a sample that is too small, cut short or damaged.
bool CopySample(const CaptureSample& sample, CaptureSize size, std::span<uint8_t> frame);

}  // namespace lirra
