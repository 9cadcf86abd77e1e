#include "render/raster/external_pixels.h"

namespace lirra {

ExternalPixels::Stretch& ExternalPixels::Find(Depth depth, int x, int y, int count, bool& converted) {
  for (Stretch& kept : stretches_) {
    converted = kept.depth == depth && kept.x == x && kept.y == y && kept.count >= count;
    if (converted) return kept;
  }
  Stretch& replaced = stretches_[next_];
  next_ = (next_ + 1) % kKeptStretches;
  replaced.depth = depth;
  replaced.x = x;
  replaced.y = y;
  replaced.count = count;
  return replaced;
}

std::span<const uint32_t> ExternalPixels::CachedRow32(int x, int y, int count) {
  bool converted;
  Stretch& stretch = Find(Depth::Argb32, x, y, count, converted);
  if (std::ssize(stretch.pixels32) < count) stretch.pixels32.resize(count);
  const std::span<uint32_t> pixels = std::span(stretch.pixels32).first(count);
  if (!converted) ConvertRow32(x, y, pixels);
  return pixels;
}

std::span<const uint16_t> ExternalPixels::CachedRow16(int x, int y, int count, bool rgb565) {
  bool converted;
  Stretch& stretch = Find(rgb565 ? Depth::Rgb565 : Depth::Rgb555, x, y, count, converted);
  if (std::ssize(stretch.pixels16) < count) stretch.pixels16.resize(count);
  const std::span<uint16_t> pixels = std::span(stretch.pixels16).first(count);
  if (!converted) ConvertRow16(x, y, pixels, rgb565);
  return pixels;
}

}  // namespace lirra
