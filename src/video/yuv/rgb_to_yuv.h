// Turns a captured image into the planes that the encoder works on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "video/yuv/frame_buffer.h"

namespace lirra {

// Pixels of three or four bytes, which begin with blue, green and red.
struct ConvertSource {
  const uint8_t* pixels;
  int width;
  int height;
  ptrdiff_t rowBytes;
  int pixelBytes = 3;
  bool bottomUp = false;
};

// The planes cover the image, whose last pixels are repeated to fill them.
void ConvertRgbToYuv(const ConvertSource& source, Yuv::FrameBuffer& planes);

}  // namespace lirra
