#include "foundation/pixels/dib_bitmap.h"

#include <utility>

namespace lirra {

std::unique_ptr<DibBitmap> DibBitmap::Create(int32_t width, int32_t height, PixelFormat format,
                                             std::shared_ptr<const Palette> palette, RowOrder order) {
  if (width < 1 || height < 1 || format == PixelFormat::None) return nullptr;
  const int64_t rowBytes = (int64_t{width} * BitsPerPixel(format) + 31) / 32 * 4;
  if (rowBytes > kMaxBytes / height) return nullptr;

  std::unique_ptr<DibBitmap> bitmap(new DibBitmap);
  bitmap->palette_ = std::move(palette);
  bitmap->width_ = width;
  bitmap->height_ = height;
  bitmap->rowBytes_ = static_cast<int32_t>(rowBytes);
  bitmap->format_ = format;
  bitmap->order_ = order;
  // calloc hands out large blocks as untouched zero pages, so pixels cost nothing until they are drawn.
  bitmap->pixels_.reset(static_cast<uint8_t*>(std::calloc(bitmap->ByteSize(), 1)));
  if (!bitmap->pixels_) return nullptr;
  return bitmap;
}

}  // namespace lirra
