// Decodes JPEG images through libjpeg. One decoder may read only tables, and then decode the images that rely
// on them. Data that ends early is completed with an end-of-image marker, so a cut image shows what it has.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "foundation/memory.h"

namespace lirra {

class BitmapBuffer;

class JpegDecoder : public Pooled {
 public:
  static constexpr int64_t kMaxPixels = 8192 * 4096;

  JpegDecoder();
  ~JpegDecoder();

  // Reads a header or tables. The bytes must stay readable until the next source is set.
  bool Open(std::span<const uint8_t> bytes);
  void SetSource(std::span<const uint8_t> bytes);
  // As opaque 32-bit pixels.
  bool DecodeInto(BitmapBuffer& target);
  int ImageWidth() const;
  int ImageHeight() const;

 private:
  struct Library;

  bool ReadToImage();
  bool ReadScanlines(BitmapBuffer& target);

  std::unique_ptr<Library> library_;
  bool atImage_ = false;
};

}  // namespace lirra
