#include "bitmap/data/bitmap_data.h"

#include <algorithm>
#include <atomic>
#include <functional>

#include "bitmap/bitmap_fill_ref.h"
#include "foundation/gc/gc.h"
#include "player/display/display.h"
#include "player/player.h"

namespace lirra {
namespace {

Rect PixelAt(Point at) { return {at.x, at.x + 1, at.y, at.y + 1}; }

// Of red, green, blue and alpha in a color.
constexpr std::array<int, 4> kChannelShifts = {16, 8, 0, 24};

std::optional<int> ShiftOfChannel(int32_t code) {
  for (size_t i = 0; i < kChannelShifts.size(); ++i) {
    if (code == 1 << i) return kChannelShifts[i];
  }
  return std::nullopt;
}

template <typename Test>
bool AnyPoint(const Rect& area, Test test) {
  if (!HasArea(area)) return false;
  for (int y = area.ymin; y < area.ymax; ++y) {
    for (int x = area.xmin; x < area.xmax; ++x) {
      if (test(Point{x, y})) return true;
    }
  }
  return false;
}

bool IsSolidAt(const DibBitmap& pixels, const HitPlacement& placement, Point point) {
  return pixels.Row32(point.y - placement.corner.y)[point.x - placement.corner.x] >= placement.alphaThreshold
                                                                                         << 24;
}

// The collector goes by its own blocks, and would let small dead objects hold on to gigabytes of pixels. So
// it is run for those too, but seldom enough that marking costs little beside making them.
void CollectForNewPixels(Gc& gc, size_t bytes) {
  constexpr size_t kLeastBytesBetweenCollections = 32 << 20;
  constexpr size_t kBytesPerCollectedBlock = 4 * kBlockSize;
  static std::atomic<size_t> bytesSinceCollection = 0;
  const size_t allowance = std::max(kLeastBytesBetweenCollections, gc.BlockCount() * kBytesPerCollectedBlock);
  if ((bytesSinceCollection += bytes) < allowance) return;
  bytesSinceCollection = 0;
  gc.Collect();
}

}  // namespace

std::shared_ptr<BitmapData> BitmapData::Adopt(Display& display, std::unique_ptr<DibBitmap> pixels) {
  if (!pixels) return nullptr;
  CollectForNewPixels(display.player.gc, pixels->ByteSize());
  return std::make_shared<BitmapData>(display, std::move(pixels));
}

std::shared_ptr<BitmapData> BitmapData::Create(Display& display, int width, int height, bool transparent,
                                               uint32_t color) {
  if (width > kMaxSide || height > kMaxSide) return nullptr;
  auto bitmap = Adopt(
      display, DibBitmap::Create(width, height, transparent ? PixelFormat::Argb32 : PixelFormat::Rgb32));
  if (bitmap && bitmap->Stored(color) != 0) bitmap->FillRect(bitmap->Bounds(), color);
  return bitmap;
}

void BitmapData::Dispose() {
  MarkDirty(Bounds());
  for (BitmapFillRef* user : users_) user->DropPixels();
  pixels_.reset();
  scaledCopy_.reset();
}

BitmapBuffer BitmapData::AsBuffer() const {
  BitmapBuffer buffer;
  buffer.WrapDibBitmap(pixels_.get(), Bounds().Width(), Bounds().Height());
  return buffer;
}

void BitmapData::MarkDirty(const Rect& area) {
  scaledCopyValid_ = false;
  const Rect changed = Rect::Intersect(area, Bounds());
  if (!HasArea(changed)) return;
  for (BitmapFillRef* user : users_) user->AddChangedRect(changed);
}

uint32_t BitmapData::GetPixel(Point at) const {
  return Covers(Bounds(), at.x, at.y) ? Straight(pixels_->Row32(at.y)[at.x]) : 0;
}

void BitmapData::SetPixel(Point at, uint32_t rgb) {
  SetPixel32(at, (GetPixel(at) & kOpaqueAlpha) | (rgb & ~kOpaqueAlpha));
}

void BitmapData::SetPixel32(Point at, uint32_t color) {
  if (!Covers(Bounds(), at.x, at.y)) return;
  pixels_->Row32(at.y)[at.x] = Stored(color);
  MarkDirty(PixelAt(at));
}

Rect BitmapData::GetColorBoundsRect(uint32_t mask, uint32_t color, bool findColor) const {
  if (!IsTransparent()) mask |= kOpaqueAlpha;
  const auto matches = [&, wanted = Stored(color)](Pixel pixel) {
    return ((pixel & mask) == wanted) == findColor;
  };
  Rect found = Rect::Empty();
  for (int y = 0; y < pixels_->Height(); ++y) {
    const Pixel* row = pixels_->Row32(y);
    const Pixel* end = row + pixels_->Width();
    const Pixel* first = std::find_if(row, end, matches);
    if (first == end) continue;
    while (!matches(end[-1])) --end;
    found =
        Rect::Union(found, {static_cast<int32_t>(first - row), static_cast<int32_t>(end - row), y, y + 1});
  }
  return found.IsEmpty() ? Rect() : found;
}

bool BitmapData::HitTestPoint(const HitPlacement& placement, Point point) const {
  const Point at = point - placement.corner;
  return Covers(Bounds(), at.x, at.y) && (!IsTransparent() || GetPixel(at) > placement.alphaThreshold << 24);
}

bool BitmapData::HitTestRect(const HitPlacement& placement, const Rect& rect) const {
  return AnyPoint(Rect::Intersect(Moved(Bounds(), placement.corner), rect),
                  [&](Point point) { return !IsTransparent() || IsSolidAt(*pixels_, placement, point); });
}

bool BitmapData::HitTestBitmap(const HitPlacement& placement, const BitmapData& other,
                               const HitPlacement& otherPlacement) const {
  const Rect overlap =
      Rect::Intersect(Moved(Bounds(), placement.corner), Moved(other.Bounds(), otherPlacement.corner));
  if (!other.IsTransparent()) return HitTestRect(placement, overlap);
  if (!IsTransparent()) return other.HitTestRect(otherPlacement, overlap);
  return AnyPoint(overlap, [&](Point point) {
    return IsSolidAt(*pixels_, placement, point) && IsSolidAt(*other.pixels_, otherPlacement, point);
  });
}

void BitmapData::FillRect(const Rect& rect, uint32_t color) {
  lirra::FillRect(*pixels_, rect, Stored(color));
  MarkDirty(rect);
}

void BitmapData::Scroll(Point by) {
  ScrollPixels(*pixels_, by.x, by.y, pixels_->Width(), pixels_->Height());
  MarkDirty(Bounds());
}

void BitmapData::ColorTransform(const Rect& rect, const lirra::ColorTransform& transform) {
  TransformColors(*pixels_, rect, transform);
  MarkDirty(rect);
}

void BitmapData::CopyPixels(const SourceArea& source, const CopyOptions& options) {
  MarkDirty(lirra::CopyPixels(*source.bitmap->pixels_, *pixels_, source.rect, source.destination, options));
}

bool BitmapData::ApplyFilter(const SourceArea& source, const BitmapFilter& filter) {
  const Rect sourceBounds = source.bitmap->Bounds();
  const Rect output = filter.OutputRect(source.rect, {sourceBounds, 1, {}});
  if (!HasArea(output)) return true;
  const Rect changed = Moved(output, source.destination - TopLeft(source.rect));
  const Rect destination = Moved(changed, TopLeft(output) - TopLeft(source.rect));
  if (!filter.Apply({*source.bitmap->pixels_, source.rect, *pixels_, destination, sourceBounds, {}}))
    return false;
  MarkDirty(Rect::Union(changed, destination));
  return true;
}

template <typename Combine>
void BitmapData::CombineWith(const SourceArea& source, Combine combine) {
  Rect from = source.rect;
  Point to = source.destination;
  if (!ClipCopyRects(source.bitmap->Bounds(), Bounds(), from, to)) return;
  for (int y = 0; y < from.Height(); ++y) {
    const Pixel* in = source.bitmap->pixels_->Row32(from.ymin + y) + from.xmin;
    Pixel* out = pixels_->Row32(to.y + y) + to.x;
    for (int x = 0, width = from.Width(); x < width; ++x) out[x] = combine(in[x], out[x]);
  }
  MarkDirty(Moved(from, to - TopLeft(from)));
}

int32_t BitmapData::Threshold(const SourceArea& source, const ThresholdTest& test) {
  int32_t count = 0;
  const auto run = [&](auto passes) {
    CombineWith(source, [&, test](Pixel in, Pixel out) {
      if (!passes(in & test.mask, test.threshold & test.mask)) return test.copySource ? in : out;
      ++count;
      return test.color;
    });
  };
  switch (test.operation) {
    case ThresholdTest::Operation::Less: run(std::less()); break;
    case ThresholdTest::Operation::Greater: run(std::greater()); break;
    case ThresholdTest::Operation::Equal: run(std::equal_to()); break;
    case ThresholdTest::Operation::NotEqual: run(std::not_equal_to()); break;
    case ThresholdTest::Operation::LessOrEqual: run(std::less_equal()); break;
    case ThresholdTest::Operation::GreaterOrEqual: run(std::greater_equal()); break;
  }
  return count;
}

void BitmapData::PaletteMap(const SourceArea& source, const PaletteTables& tables) {
  CombineWith(source, [&](Pixel in, Pixel) {
    const uint32_t color = source.bitmap->Straight(in);
    uint32_t sum = 0;
    for (size_t i = 0; i < tables.size(); ++i) {
      const uint32_t value = color >> kChannelShifts[i] & 0xFF;
      sum += tables[i] ? (*tables[i])[value] : value << kChannelShifts[i];
    }
    return Stored(sum);
  });
}

void BitmapData::Merge(const SourceArea& source, const MergeMultipliers& multipliers) {
  CombineWith(source, [&](Pixel in, Pixel out) {
    const uint32_t theirs = source.bitmap->Straight(in);
    const uint32_t ours = Straight(out);
    uint32_t color = 0;
    for (size_t i = 0; i < multipliers.size(); ++i) {
      const int shift = kChannelShifts[i];
      color |=
          ((theirs >> shift & 0xFF) * multipliers[i] + (ours >> shift & 0xFF) * (256 - multipliers[i])) >>
          8 << shift;
    }
    return Stored(color);
  });
}

void BitmapData::CopyChannel(const SourceArea& source, int32_t from, int32_t to) {
  const std::optional<int> fromShift = ShiftOfChannel(from);
  const std::optional<int> toShift = ShiftOfChannel(to);
  CombineWith(source, [&](Pixel in, Pixel out) {
    const uint32_t value = fromShift ? source.bitmap->Straight(in) >> *fromShift & 0xFF : 0;
    const uint32_t color = Straight(out);
    return Stored(toShift ? (color & ~(0xFFu << *toShift)) | value << *toShift : color);
  });
}

}  // namespace lirra
