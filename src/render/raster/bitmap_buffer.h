// The pixels that a bitmap fill samples: a decoded image, a DibBitmap seen without copying, or a picture
// that its owner converts on demand. Copies of a buffer share its pixels and its lock count. A prepared fill
// keeps such a copy, so decoded pixels outlive the character that they came from for as long as they are
// drawn; only a wrapped DibBitmap must be kept alive by its owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "render/raster/pixel.h"

namespace lirra {

class DibBitmap;
class ExternalPixels;

enum class BufferFormat : uint8_t { Indexed1, Indexed2, Indexed4, Indexed8, Rgb555, Argb32, External };

class BitmapBuffer {
 public:
  // Positions are unsigned 16.16 numbers while they are sampled.
  static constexpr int kMaxSide = 0xFFFF;
  static constexpr int64_t kMaxBytes = int64_t{1} << 30;

  // A multiple of 4; 0 for a code that is not a format.
  static int64_t RowBytes(BufferFormat format, int width);
  // Turns 16- and 32-bit pixels from the order of a movie into that of memory, in whole 4-byte units.
  static void SwapByteOrder(std::span<uint8_t> bytes, BufferFormat format);

  // Replaces the picture by a zeroed one. Indexed formats need a colour table; indices past its end read as
  // transparent black. On failure the buffer is left without pixels.
  bool Create(BufferFormat format, int width, int height, std::span<const Pixel> colorTable = {},
              bool alignRowsTo16 = false);
  // Shows a 32-bit bitmap, top row first, cut to the given size.
  void WrapDibBitmap(DibBitmap* bitmap, int width, int height);
  void SetExternalOwner(std::shared_ptr<ExternalPixels> owner) { externalOwner_ = std::move(owner); }
  void Free() { *this = {}; }

  // A locked picture is in use, and is not worth freeing when memory is short.
  void Lock();
  void Unlock();
  bool IsLocked() const;

  bool HasPixels() const { return pixels_ != nullptr; }
  bool CanBeSampled() const { return HasPixels() || (format_ == BufferFormat::External && externalOwner_); }
  bool HasAlpha() const { return hasAlpha_; }
  void SetHasAlpha(bool hasAlpha) { hasAlpha_ = hasAlpha; }

  BufferFormat Format() const { return format_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Negative for a wrapped bottom-up bitmap.
  ptrdiff_t RowBytes() const { return rowBytes_; }
  uint8_t* Row(int y) const { return pixels_ + y * rowBytes_; }
  // 256 entries for the indexed formats.
  const Pixel* ColorTable() const { return colorTable_; }
  ExternalPixels* ExternalOwner() const { return externalOwner_.get(); }

  // The pixel at (x, y), or the nearest one that there is.
  Pixel SampleNearestClamped(int x, int y) const;

  bool cleared = false;  // A video hides this picture until its next frame.

 private:
  struct Storage;

  std::shared_ptr<Storage> storage_;  // Null for wrapped and external pictures.
  std::shared_ptr<ExternalPixels> externalOwner_;
  uint8_t* pixels_ = nullptr;
  const Pixel* colorTable_ = nullptr;
  ptrdiff_t rowBytes_ = 0;
  int width_ = 0;
  int height_ = 0;
  BufferFormat format_ = BufferFormat::Argb32;
  bool hasAlpha_ = false;
};

}  // namespace lirra
