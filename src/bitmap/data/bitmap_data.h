// A picture that scripts make, change and read, and that display objects and displacement filters use. A
// transparent one holds premultiplied pixels. Each operation clips its area, and tells the users of the
// bitmap what it has changed. All but IsValid, Bounds and Dispose are for valid bitmaps only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>

#include "bitmap/filters/bitmap_filter.h"
#include "render/raster/bitmap_buffer.h"

namespace lirra {

class BitmapData;
class BitmapFillRef;
class CharacterRecord;
class Display;
class DisplayObject;
struct ColorTransform;
struct PerlinSettings;
struct RenderState;

// As scripts number them.
enum BitmapChannel : int32_t { kRedChannel = 1, kGreenChannel = 2, kBlueChannel = 4, kAlphaChannel = 8 };

// Pixels of one bitmap, and where in another, or in the same, they are to have their effect.
struct SourceArea {
  std::shared_ptr<BitmapData> bitmap;
  Rect rect;
  Point destination;
};

struct ThresholdTest {
  enum class Operation { Less, Greater, Equal, NotEqual, LessOrEqual, GreaterOrEqual };

  Operation operation = Operation::Less;
  uint32_t threshold = 0;
  uint32_t color = 0;  // Stored as it is.
  uint32_t mask = 0xFFFFFFFF;
  bool copySource = false;
};

// A bitmap's place in a hit test, and the alpha from which its pixels count.
struct HitPlacement {
  Point corner;
  uint32_t alphaThreshold = 0;
};

struct NoiseSettings {
  int32_t seed = 0;
  uint32_t low = 0;
  uint32_t high = 255;
  int32_t channels = kRedChannel | kGreenChannel | kBlueChannel;
  bool gray = false;
};

class BitmapData final : public DisplacementMap {
 public:
  static constexpr int kMaxSide = 2880;
  // These two are for red, green, blue and alpha.
  using PaletteTables = std::array<std::optional<std::array<uint32_t, 256>>, 4>;
  using MergeMultipliers = std::array<int32_t, 4>;

  // These give null for a size that is out of range, and when there is no memory.
  static std::shared_ptr<BitmapData> Create(Display& display, int width, int height, bool transparent,
                                            uint32_t color);
  static std::shared_ptr<BitmapData> FromLibraryBitmap(Display& display, CharacterRecord& character);
  std::shared_ptr<BitmapData> Clone() const { return Adopt(display_, CloneBitmap(*pixels_)); }

  BitmapData(Display& display, std::unique_ptr<DibBitmap> pixels)
      : display_(display), pixels_(std::move(pixels)) {}

  bool IsValid() const { return pixels_ != nullptr; }
  Rect Bounds() const { return pixels_ ? pixels_->Bounds() : Rect::Empty(); }
  bool IsTransparent() const { return pixels_->Format() == PixelFormat::Argb32; }
  void Dispose();

  // ---- Users ----

  void AddUser(BitmapFillRef& user) { users_.insert(&user); }
  void ReleaseUser(BitmapFillRef& user) { users_.erase(&user); }
  // Shows the pixels without copying them.
  BitmapBuffer AsBuffer() const;
  const DibBitmap* MapPixels() const override { return pixels_.get(); }
  const DibBitmap* ScaledMapPixels(int32_t width, int32_t height) override;

  // ---- Reading; colors are not premultiplied ----

  uint32_t GetPixel(Point at) const;
  // Of the pixels that have the color under the mask, or of those that have not. All zeros when there are
  // none.
  Rect GetColorBoundsRect(uint32_t mask, uint32_t color, bool findColor) const;
  bool HitTestPoint(const HitPlacement& placement, Point point) const;
  bool HitTestRect(const HitPlacement& placement, const Rect& rect) const;
  bool HitTestBitmap(const HitPlacement& placement, const BitmapData& other,
                     const HitPlacement& otherPlacement) const;

  // ---- Changing ----

  // Keeps the pixel's alpha.
  void SetPixel(Point at, uint32_t rgb);
  void SetPixel32(Point at, uint32_t color);
  void FillRect(const Rect& rect, uint32_t color);
  void Scroll(Point by);
  void ColorTransform(const Rect& rect, const lirra::ColorTransform& transform);
  void CopyPixels(const SourceArea& source, const CopyOptions& options);
  bool ApplyFilter(const SourceArea& source, const BitmapFilter& filter);
  // Returns the number of pixels that passed.
  int32_t Threshold(const SourceArea& source, const ThresholdTest& test);
  void PaletteMap(const SourceArea& source, const PaletteTables& tables);
  void Merge(const SourceArea& source, const MergeMultipliers& multipliers);
  void CopyChannel(const SourceArea& source, int32_t from, int32_t to);

  // ---- Generating ----

  // Returns the seed with which to go on.
  uint32_t PixelDissolve(const SourceArea& source, uint32_t seed, uint32_t count, uint32_t color);
  // False when nothing has changed.
  bool FloodFill(Point seed, uint32_t color);
  void PerlinNoise(const PerlinSettings& settings);
  void Noise(const NoiseSettings& settings);

  // ---- Drawing; the state's matrix goes from twips to the sub-pixels of the stage's quality ----

  void DrawBitmap(const BitmapData& source, const RenderState& state, const Rect& clip, bool smoothing);
  // False when the running code may not see all of the object.
  bool DrawObject(DisplayObject& object, const RenderState& state, const Rect& clip);

 private:
  static std::shared_ptr<BitmapData> Adopt(Display& display, std::unique_ptr<DibBitmap> pixels);

  Pixel Stored(uint32_t color) const {
    return IsTransparent() ? PremultiplyArgb(color) : color | kOpaqueAlpha;
  }
  uint32_t Straight(Pixel pixel) const { return IsTransparent() ? UnpremultiplyArgb(pixel) : pixel; }
  // Stores combine(source pixel, own pixel) all over the clipped area.
  template <typename Combine>
  void CombineWith(const SourceArea& source, Combine combine);
  void MarkDirty(const Rect& area);

  Display& display_;
  std::unique_ptr<DibBitmap> pixels_;
  std::unique_ptr<DibBitmap> scaledCopy_;
  bool scaledCopyValid_ = false;
  std::unordered_set<BitmapFillRef*> users_;
};

}  // namespace lirra
