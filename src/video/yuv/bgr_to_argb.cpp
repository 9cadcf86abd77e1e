#include "video/yuv/bgr_to_argb.h"

#include <algorithm>
#include <cstring>

namespace lirra {

void ConvertBgrToArgb(const ConvertSource& source, const ConvertTarget& target) {
  constexpr uint32_t kOpaque = 0xFF000000;
  const int width = std::min(source.width, target.width);
  const int height = std::min(source.height, target.height);
  const int pixelBytes = source.pixelBytes;
  for (int y = 0; y < height && width > 0; ++y) {
    const uint8_t* in = source.pixels + (source.bottomUp ? source.height - 1 - y : y) * source.rowBytes;
    auto* out = reinterpret_cast<uint32_t*>(target.pixels + y * target.rowBytes);
    // Every pixel but the last has a fourth byte after it, so one load will do.
    for (int x = 0; x < width - 1; ++x, in += pixelBytes) {
      uint32_t pixel;
      std::memcpy(&pixel, in, sizeof pixel);
      out[x] = kOpaque | pixel;
    }
    out[width - 1] = kOpaque | in[2] << 16 | in[1] << 8 | in[0];
  }
}

}  // namespace lirra
