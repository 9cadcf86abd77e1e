// A device-independent bitmap: what the rasterizer draws into, be it the back buffer, a cached surface or a
// script's bitmap data. A bitmap that exists has pixels, zeroed at first, that never move. Rows start on
// multiples of 4 bytes; walk them by Row or RowStep, which honor the row order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "foundation/geometry/rect.h"
#include "foundation/pixels/pixel_format.h"

namespace lirra {

class Palette;

enum class RowOrder : uint8_t { TopDown, BottomUp };

class DibBitmap {
 public:
  // Hosts show this format without converting it.
  static constexpr PixelFormat kDisplayFormat = PixelFormat::Rgb32;
  // Keeps every byte offset within an int32_t.
  static constexpr int64_t kMaxBytes = int64_t{1} << 30;

  // Null when a side is below 1, or the pixels would exceed kMaxBytes or cannot be had.
  static std::unique_ptr<DibBitmap> Create(int32_t width, int32_t height, PixelFormat format,
                                           std::shared_ptr<const Palette> palette = nullptr,
                                           RowOrder order = RowOrder::TopDown);
  static std::unique_ptr<DibBitmap> CreateForDisplay(int32_t width, int32_t height) {
    return Create(width, height, kDisplayFormat);
  }

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  Rect Bounds() const { return {0, width_, 0, height_}; }
  PixelFormat Format() const { return format_; }
  // 0 for formats of less than a byte.
  int BytesPerPixel() const { return BitsPerPixel(format_) / 8; }
  // Null stands for the format's default colors.
  const std::shared_ptr<const Palette>& GetPalette() const { return palette_; }

  // The memory as it is stored.
  uint8_t* Pixels() { return pixels_.get(); }
  const uint8_t* Pixels() const { return pixels_.get(); }
  int32_t RowBytes() const { return rowBytes_; }
  size_t ByteSize() const { return static_cast<size_t>(rowBytes_) * static_cast<size_t>(height_); }
  bool IsBottomUp() const { return order_ == RowOrder::BottomUp; }

  // The picture, with y = 0 at its top. Coordinates are not checked.
  int32_t RowStep() const { return IsBottomUp() ? -rowBytes_ : rowBytes_; }
  uint8_t* Row(int32_t y) { return Pixels() + RowOffset(y); }
  const uint8_t* Row(int32_t y) const { return Pixels() + RowOffset(y); }
  uint32_t* Row32(int32_t y) { return reinterpret_cast<uint32_t*>(Row(y)); }
  const uint32_t* Row32(int32_t y) const { return reinterpret_cast<const uint32_t*>(Row(y)); }
  uint8_t* PixelAddress(int32_t x, int32_t y) { return Row(y) + x * BytesPerPixel(); }
  const uint8_t* PixelAddress(int32_t x, int32_t y) const { return Row(y) + x * BytesPerPixel(); }

 private:
  struct FreePixels {
    void operator()(uint8_t* pixels) const { std::free(pixels); }
  };

  DibBitmap() = default;
  ptrdiff_t RowOffset(int32_t y) const { return ptrdiff_t{rowBytes_} * (IsBottomUp() ? height_ - 1 - y : y); }

  std::unique_ptr<uint8_t, FreePixels> pixels_;
  std::shared_ptr<const Palette> palette_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t rowBytes_ = 0;
  PixelFormat format_ = PixelFormat::None;
  RowOrder order_ = RowOrder::TopDown;
};

}  // namespace lirra
