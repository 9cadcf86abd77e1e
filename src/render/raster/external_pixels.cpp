#include "render/raster/external_pixels.h"

namespace lirra {

bool ExternalPixels::IsStale(Depth depth, int x, int y, int count) {
  const CachedStretch& last = cached_;
  if (last.depth == depth && last.x == x && last.y == y && last.count >= count) return false;
  cached_ = {depth, x, y, count};
  return true;
}

std::span<const uint32_t> ExternalPixels::CachedRow32(int x, int y, int count) {
  if (std::ssize(row32_) < count) {
    row32_.resize(count);
    ForgetCachedRow();
  }
  const std::span<uint32_t> stretch = std::span(row32_).first(count);
  if (IsStale(Depth::Argb32, x, y, count)) ConvertRow32(x, y, stretch);
  return stretch;
}

std::span<const uint16_t> ExternalPixels::CachedRow16(int x, int y, int count, bool rgb565) {
  if (std::ssize(row16_) < count) {
    row16_.resize(count);
    ForgetCachedRow();
  }
  const std::span<uint16_t> stretch = std::span(row16_).first(count);
  if (IsStale(rgb565 ? Depth::Rgb565 : Depth::Rgb555, x, y, count)) ConvertRow16(x, y, stretch, rgb565);
  return stretch;
}

}  // namespace lirra
