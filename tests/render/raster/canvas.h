// A small target with the means to put shapes on it.
#pragma once

#include <gmock/gmock.h>

#include <vector>

#include "render/raster/scene.h"

namespace lirra::test {

inline constexpr Pixel kWhite = 0xFFFFFFFF;
inline constexpr Pixel kBlack = 0xFF000000;

class Canvas {
 public:
  Canvas(int width, int height, int factor = 1, PixelFormat format = PixelFormat::Argb32, int version = 8)
      : bitmap(DibBitmap::Create(width, height, format)) {
    context.SetPlayerServices([version] { return version; }, nullptr);
    context.targetValid = true;
    context.Attach(*bitmap, nullptr, factor);
  }

  RasterFill& NewFill(FillKind kind, Pixel straight = kBlack) {
    RasterFill& fill = AddFill(fills_, &context);
    fill.SetKind(kind);
    fill.SetColor(Rgba8::FromPixel(straight));
    return fill;
  }

  RasterFill& Add(const Path& path, RasterFill& fill, const RasterFill* clip = nullptr,
                  BlendStack* stack = nullptr) {
    context.AddEdges(TraceShape({path}, fill), fill, clip, stack);
    return fill;
  }
  RasterFill& Add(const Path& path, Pixel straight, const RasterFill* clip = nullptr,
                  BlendStack* stack = nullptr) {
    return Add(path, NewFill(FillKind::Solid, straight), clip, stack);
  }

  Path Whole() const { return Box(0, 0, context.SubPixelClip().xmax, context.SubPixelClip().ymax); }

  // A row of a 32-bit target, after painting what has been added.
  std::vector<Pixel> Row(int y = 0) {
    context.Flush();
    return {bitmap->Row32(y), bitmap->Row32(y) + bitmap->Width()};
  }

  std::unique_ptr<DibBitmap> bitmap;
  RasterContext context;

 private:
  FillList fills_;
};

constexpr Pixel Gray(int level) { return MakePixel(level, level, level); }

inline int LargestChannelDifference(Pixel a, Pixel b) {
  return std::max(
      {std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)), std::abs(BlueOf(a) - BlueOf(b))});
}

}  // namespace lirra::test
