#include "video/yuv/frame_buffer.h"

#include <algorithm>
#include <cstring>

namespace lirra::Yuv {

void Plane::CopyRows(const Plane& source, int first, int count) const {
  for (int y = first; y < first + count; ++y) std::memcpy(At(0, y), source.At(0, y), width);
}

void Plane::ExtendBorder() const {
  for (int y = 0; y < height; ++y) {
    std::memset(At(-border, y), *At(0, y), border);
    std::memset(At(width, y), *At(width - 1, y), border);
  }
  for (int distance = 1; distance <= border; ++distance) {
    std::memcpy(At(-border, -distance), At(-border, 0), width + 2 * border);
    std::memcpy(At(-border, height - 1 + distance), At(-border, height - 1), width + 2 * border);
  }
}

bool FrameBuffer::Allocate(int width, int height, bool lumaOnly) {
  constexpr int kLumaBorder = 48;
  *this = FrameBuffer();
  const size_t count = lumaOnly ? 1 : planes_.size();
  std::array<Plane, 3> planes;
  std::array<ptrdiff_t, 3> origins{};
  ptrdiff_t size = 0;
  for (size_t i = 0; i < count; ++i) {
    const int shift = i == 0 ? 0 : 1;
    Plane& plane = planes[i];
    plane = {.width = width >> shift, .height = height >> shift, .border = kLumaBorder >> shift};
    plane.stride = (plane.width + 2 * plane.border + 15) / 16 * 16;
    origins[i] = size + plane.border * plane.stride + plane.border;
    size += (plane.height + 2 * plane.border) * plane.stride;
  }
  if (!storage_.AllocateZeroed(size)) return false;

  for (size_t i = 0; i < count; ++i) planes[i].origin = storage_.data() + origins[i];
  planes_ = planes;
  planeCount_ = count;
  return true;
}

void FrameBuffer::Fill(uint8_t sample) { std::fill(storage_.begin(), storage_.end(), sample); }

DecodedFrameHead FrameBuffer::Head(int width, int height) const {
  return {
      .width = width,
      .height = height,
      .y = planes_[0].origin,
      .u = planes_[1].origin,
      .v = planes_[2].origin,
      .lumaStride = static_cast<int>(planes_[0].stride),
      .chromaStride = static_cast<int>(planes_[1].stride),
  };
}

void FrameBuffer::DropChroma() { planeCount_ = std::min<size_t>(planeCount_, 1); }

void FrameBuffer::ExtendBorders() const {
  for (const Plane& plane : Planes()) plane.ExtendBorder();
}

void FrameBuffer::CopyFrom(const FrameBuffer& source) {
  std::copy(source.storage_.begin(), source.storage_.end(), storage_.begin());
}

}  // namespace lirra::Yuv
