#include "render/raster/bitmap_buffer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "foundation/memory/buffer.h"
#include "foundation/pixels/dib_bitmap.h"
#include "render/raster/paint/bitmap_samplers.h"

namespace lirra {

struct BitmapBuffer::Storage {
  ByteBuffer pixels;
  std::vector<Pixel> colorTable;
  int lockCount = 0;
};

int64_t BitmapBuffer::RowBytes(BufferFormat format, int width) {
  constexpr std::array<int64_t, 7> kBitsPerPixel = {1, 2, 4, 8, 16, 32, 32};
  if (format > BufferFormat::External) return 0;
  return (width * kBitsPerPixel[static_cast<int>(format)] + 31) / 32 * 4;
}

void BitmapBuffer::SwapByteOrder(std::span<uint8_t> bytes, BufferFormat format) {
  if (format != BufferFormat::Rgb555 && format != BufferFormat::Argb32) return;
  for (size_t i = 0; i < bytes.size() / 4; ++i) {
    const uint32_t reversed = __builtin_bswap32(LoadFromRow<uint32_t>(bytes.data(), i));
    StoreInRow(bytes.data(), i, format == BufferFormat::Argb32 ? reversed : reversed << 16 | reversed >> 16);
  }
}

bool BitmapBuffer::Create(BufferFormat format, int width, int height, std::span<const Pixel> colorTable,
                          bool alignRowsTo16) {
  constexpr size_t kColorTableSize = 256;
  Free();
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
  int64_t rowBytes = RowBytes(format, width);
  if (alignRowsTo16) rowBytes = (rowBytes + 15) / 16 * 16;

  if (format != BufferFormat::External) {
    auto storage = std::make_shared<Storage>();
    const int64_t size = rowBytes * height;
    if (size == 0 || size > kMaxBytes || !storage->pixels.AllocateZeroed(size)) return false;
    if (format <= BufferFormat::Indexed8) {
      hasAlpha_ =
          std::any_of(colorTable.begin(), colorTable.end(), [](Pixel c) { return AlphaOf(c) != 255; });
      storage->colorTable.assign(colorTable.begin(), colorTable.end());
      storage->colorTable.resize(kColorTableSize);
      colorTable_ = storage->colorTable.data();
    }
    pixels_ = storage->pixels.data();
    storage_ = std::move(storage);
  }
  format_ = format;
  width_ = width;
  height_ = height;
  rowBytes_ = rowBytes;
  return true;
}

void BitmapBuffer::WrapDibBitmap(DibBitmap* bitmap, int width, int height) {
  Free();
  if (!bitmap || BitsPerPixel(bitmap->Format()) != 32 || width < 1 || height < 1) return;
  pixels_ = bitmap->Row(0);
  rowBytes_ = bitmap->RowStep();
  width_ = std::min({width, bitmap->Width(), kMaxSide});
  height_ = std::min({height, bitmap->Height(), kMaxSide});
  hasAlpha_ = bitmap->Format() == PixelFormat::Argb32;
}

void BitmapBuffer::Lock() {
  if (storage_) ++storage_->lockCount;
}

void BitmapBuffer::Unlock() {
  if (storage_ && storage_->lockCount > 0) --storage_->lockCount;
}

bool BitmapBuffer::IsLocked() const { return storage_ ? storage_->lockCount > 0 : HasPixels(); }

Pixel BitmapBuffer::SampleNearestClamped(int x, int y) const {
  if (!CanBeSampled()) return 0;
  const auto position = [](int at, int size) {
    return static_cast<uint32_t>(std::clamp(at, 0, size - 1)) << 16;
  };
  Pixel pixel;
  NearestSampler(format_)(*this, {position(x, width_), position(y, height_), 0, 0}, 1, &pixel);
  return pixel;
}

}  // namespace lirra
