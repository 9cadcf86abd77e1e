// The planes of one picture. Each has a border into which its edge pixels are repeated, so that prediction
// and filters may read around a block without testing for the edge.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/memory/buffer.h"
#include "video/yuv/block.h"
#include "video/yuv/decoded_frame_head.h"

namespace lirra::Yuv {

struct Plane {
  uint8_t* origin = nullptr;
  int width = 0;
  int height = 0;
  int border = 0;
  ptrdiff_t stride = 0;

  uint8_t* At(int x, int y) const { return origin + y * stride + x; }
  uint8_t* At(const BlockPlace& place) const { return At(place.x, place.y); }
  // From a plane of the same size.
  void CopyRows(const Plane& source, int first, int count) const;
  void ExtendBorder() const;
};

class FrameBuffer {
 public:
  // Without memory the buffer is left with no planes.
  [[nodiscard]] bool Allocate(int width, int height, bool lumaOnly = false);
  void Fill(uint8_t sample);
  void DropChroma();
  void ExtendBorders() const;
  void CopyFrom(const FrameBuffer& source);

  // A view of the top left corner.
  DecodedFrameHead Head(int width, int height) const;
  // Y, U and V, or Y alone.
  std::span<const Plane> Planes() const { return std::span(planes_).first(planeCount_); }
  const Plane& operator[](size_t index) const { return planes_[index]; }

 private:
  ByteBuffer storage_;
  std::array<Plane, 3> planes_;
  size_t planeCount_ = 0;
};

}  // namespace lirra::Yuv
