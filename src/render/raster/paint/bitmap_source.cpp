#include "render/raster/paint/bitmap_source.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/pixels/dib_bitmap.h"
#include "render/raster/color_transform_table.h"
#include "render/raster/fill_records.h"
#include "render/raster/paint/span_routines.h"
#include "render/raster/target/raster_target.h"

namespace lirra {
namespace {

std::unique_ptr<const ColorTransformTable> MakeFillTransform(const ColorTransform& transform,
                                                             const BitmapSource::Settings& settings) {
  using Mode = ColorTransformTable::Mode;
  if (transform.IsIdentity()) return nullptr;
  Mode mode = transform.ReducesAlpha() || settings.translucent ? Mode::Unpremultiplied : Mode::Plain;
  if (settings.version >= 7 && transform.IsAlphaOnly()) mode = Mode::AlphaScale;
  return std::make_unique<ColorTransformTable>(transform, mode);
}

int64_t Footprint(Matrix::Element along, Matrix::Element across) {
  return std::max(std::abs(int64_t{along.fixed}), std::abs(int64_t{across.fixed}));
}

int64_t Modulo(int64_t value, int64_t period) {
  if (value >= 0 && value < period) return value;
  value %= period;
  return value < 0 ? value + period : value;
}

// One coordinate of a position that moves through a tiled bitmap.
class TileAxis {
 public:
  TileAxis(int32_t start, int32_t step, int size)
      : period_((int64_t{size} << 16) - 1), at_(Modulo(start, period_)), step_(step) {
    Advance(0);
  }

  uint32_t At() const { return static_cast<uint32_t>(at_); }

  // How many of the next `count` samples lie in this tile; at least one.
  int Staying(int count) const {
    const int64_t room = step_ < 0 ? at_ : period_ - at_;
    const int64_t stride = std::abs(step_);
    return stride * (count - 1) < room ? count : static_cast<int>((room + stride - 1) / stride);
  }

  // Moving backwards, 0 counts as the far end of the tile before.
  void Advance(int count) {
    at_ = Modulo(at_ + step_ * count, period_);
    if (at_ == 0 && step_ < 0) at_ = period_;
  }

 private:
  int64_t period_;
  int64_t at_;
  int64_t step_;
};

bool SharesPixels(const BitmapBuffer& picture, const DibBitmap& target) {
  if (!picture.HasPixels() || picture.Height() <= 0 || !target.Pixels()) return false;
  const auto rowAt = [&picture](int y) { return reinterpret_cast<uintptr_t>(picture.Row(y)); };
  const uintptr_t first = std::min(rowAt(0), rowAt(picture.Height() - 1));
  const uintptr_t end = std::max(rowAt(0), rowAt(picture.Height() - 1)) + std::abs(picture.RowBytes());
  const auto targetFirst = reinterpret_cast<uintptr_t>(target.Pixels());
  const uintptr_t targetEnd = targetFirst + static_cast<uintptr_t>(target.RowBytes()) * target.Height();
  return first < targetEnd && targetFirst < end;
}

// The lowest bit of green is spliced in from blue.
uint16_t Convert555To565(uint16_t word) { return static_cast<uint16_t>((word >> 4) << 5 | (word & 0x3F)); }

}  // namespace

BitmapSource::BitmapSource(const BitmapFillRecord& record, const Settings& settings)
    : bitmap_(record.source),
      inverse_(record.inverse.AsFixed()),
      transform_(MakeFillTransform(record.colorTransform, settings)),
      box_{Footprint(inverse_.a, inverse_.c), Footprint(inverse_.b, inverse_.d), settings.translucent},
      clamp_(record.clamp),
      finePositions_(settings.version >= 8) {
  bitmap_.Lock();
  smooth_ = settings.smooth && record.allowSmoothing && bitmap_.Format() != BufferFormat::External &&
            NeedsSmoothing();
  shrinks_ = smooth_ && finePositions_ && std::max(box_.width, box_.height) > Fixed::kOne;
  averages_ = shrinks_ && settings.bestQuality;
  const Smoothing coarse = settings.translucent ? Smoothing::Coarse : Smoothing::CoarseOpaque;
  sampler_ = smooth_ ? SmoothSampler(bitmap_.Format(), finePositions_ ? Smoothing::Fine : coarse)
                     : NearestSampler(bitmap_.Format());
  if (finePositions_) CenterSamples();
}

BitmapSource::~BitmapSource() { bitmap_.Unlock(); }

bool BitmapSource::ServesManyThreads(const DibBitmap& target) const {
  return bitmap_.Format() != BufferFormat::External && !SharesPixels(bitmap_, target);
}

// A bitmap that is stretched only vertically has never been smoothed.
bool BitmapSource::NeedsSmoothing() const {
  const int64_t scale = std::abs(int64_t{inverse_.a.fixed});
  const bool plainCopy = scale >= Fixed::kOne - 15 && scale <= Fixed::kOne + 16 && inverse_.IsDiagonal();
  return !plainCopy || (finePositions_ && ((inverse_.tx | inverse_.ty) & (Fixed::kOne - 1)) != 0);
}

// Moves the sample from the corner of a target pixel to its middle. A smoothed sample is measured from the
// middle of a source pixel, and so goes half of one back.
void BitmapSource::CenterSamples() {
  const auto offset = [this](int32_t along, int32_t across) {
    const double size = std::sqrt(double(along) * along + double(across) * across);
    return std::min({along, across, 0}) + RoundToInt32((smooth_ ? size - Fixed::kOne : size) / 2);
  };
  inverse_.tx += offset(inverse_.a.fixed, inverse_.c.fixed);
  inverse_.ty += offset(inverse_.b.fixed, inverse_.d.fixed);
}

bool BitmapSource::IsClearOfEdges(int64_t x, int64_t y) const {
  const int before = finePositions_ ? 1 : 0;
  const int after = finePositions_ || smooth_ ? 1 : 0;
  const int64_t column = x >> 16;
  const int64_t row = y >> 16;
  return column >= before && row >= before && column < bitmap_.Width() - after &&
         row < bitmap_.Height() - after;
}

// Calls atEdge(index, colour) for single pixels and inside(index, ray, count) for stretches.
template <typename AtEdge, typename Inside>
void BitmapSource::Walk(int x, int y, int count, AtEdge atEdge, Inside inside) const {
  const Point start = Map(x, y);
  const int32_t dx = inverse_.a.fixed;
  const int32_t dy = inverse_.b.fixed;
  if (!clamp_) {
    TileAxis across(start.x, dx, bitmap_.Width());
    TileAxis down(start.y, dy, bitmap_.Height());
    for (int done = 0; done < count;) {
      const int length = down.Staying(across.Staying(count - done));
      inside(done, SampleRay{across.At(), down.At(), dx, dy}, length);
      across.Advance(length);
      down.Advance(length);
      done += length;
    }
    return;
  }
  const auto isClear = [&](int64_t i) { return IsClearOfEdges(start.x + i * dx, start.y + i * dy); };
  int first = 0;
  int last = count - 1;
  for (; first <= last && !isClear(first); ++first) {
    atEdge(first, SampleClamped(start.x + first * dx, start.y + first * dy));
  }
  for (; first <= last && !isClear(last); --last)
    atEdge(last, SampleClamped(start.x + last * dx, start.y + last * dy));
  if (first > last) return;
  inside(first,
         SampleRay{static_cast<uint32_t>(start.x + first * dx), static_cast<uint32_t>(start.y + first * dy),
                   dx, dy},
         last - first + 1);
}

Pixel BitmapSource::SampleClamped(int32_t x, int32_t y) const {
  if (!smooth_) return bitmap_.SampleNearestClamped(x >> 16, y >> 16);
  if (shrinks_) return box_.Sample(bitmap_, x, y, BoxFilter::Outside::Skip);
  return SampleBilinearClamped(bitmap_, x, y, finePositions_ ? FineWeights(x, y) : CoarseWeights(x, y));
}

void BitmapSource::SampleInside(SampleRay ray, int count, Pixel* out) const {
  if (!averages_) return sampler_(bitmap_, ray, count, out);
  const BoxFilter::Outside outside = clamp_ ? BoxFilter::Outside::Clamp : BoxFilter::Outside::Wrap;
  for (int i = 0; i < count; ++i, ray.Advance()) out[i] = box_.Sample(bitmap_, ray.x, ray.y, outside);
}

Pixel BitmapSource::ColorAt(int x, int y) const {
  const Point at = Map(x, y);
  Pixel color;
  if (clamp_) {
    color = SampleClamped(at.x, at.y);
  } else {
    const auto wrap = [](int32_t value, int size) {
      return static_cast<uint32_t>(Modulo(value, int64_t{size} << 16));
    };
    SampleInside({wrap(at.x, bitmap_.Width()), wrap(at.y, bitmap_.Height()), 0, 0}, 1, &color);
  }
  if (transform_) transform_->Apply(&color, 1);
  return color;
}

void BitmapSource::Generate(int x, int y, int count, Pixel* out) const {
  Walk(
      x, y, count, [&](int index, Pixel color) { out[index] = color; },
      [&](int index, SampleRay ray, int length) { SampleInside(ray, length, out + index); });
  if (transform_) transform_->Apply(out, count);
}

void BitmapSource::CompositeOver(int x, int y, int count, Pixel* backdrop) const {
  const bool unscaled = inverse_.a.fixed == Fixed::kOne && inverse_.b.fixed == 0;
  if (unscaled && !smooth_ && !transform_ && bitmap_.Format() == BufferFormat::Argb32) {
    const Point start = Map(x, y);
    const int column = start.x >> 16;
    const int row = start.y >> 16;
    if (column >= 0 && column + count <= bitmap_.Width() && row >= 0 && row < bitmap_.Height()) {
      const Pixel* source = reinterpret_cast<const Pixel*>(bitmap_.Row(row)) + column;
      return SpanRoutines::Best().compositeArgb32Span(source, backdrop, count);
    }
  }
  FillSource::CompositeOver(x, y, count, backdrop);
}

void BitmapSource::PaintDirect(RasterTarget& target, int x, int count) const {
  const bool lowColor =
      BitsPerPixel(target.Format()) == 16 ||
      (target.Format() == PixelFormat::Indexed8 && target.Dither() != DitherMode::ErrorDiffusion);
  if (!lowColor || smooth_ || transform_) return FillSource::PaintDirect(target, x, count);
  Walk(
      x, target.Y(), count, [&](int index, Pixel color) { target.Write(x + index, 1, &color); },
      [&](int index, SampleRay ray, int length) { CopyToLowColor(target, x + index, ray, length); });
}

// Plain copies skip the target's own dithering: 16-bit pixels are just cut down, and palette targets always
// get the ordered pattern.
void BitmapSource::CopyToLowColor(RasterTarget& target, int x, SampleRay ray, int count) const {
  const bool toPalette = target.Format() == PixelFormat::Indexed8;
  const bool to565 = target.Format() == PixelFormat::Rgb565;
  if (!toPalette && bitmap_.Format() == BufferFormat::External) {
    return SampleExternal16(bitmap_, ray, count, reinterpret_cast<uint16_t*>(target.Row()) + x, to565);
  }
  constexpr Pixel kTopFiveBits = 0xF8F8F8F8;
  const bool from555 = bitmap_.Format() == BufferFormat::Rgb555;
  Pixel colors[kMaxSpan];
  sampler_(bitmap_, ray, count, colors);
  for (int i = 0; i < count; ++i, ++x) {
    const Pixel color = from555 ? colors[i] & kTopFiveBits : colors[i];
    if (toPalette) {
      target.Row()[x] = OrderedDitherIndex(target.GetPalette(), color, x, target.Y());
    } else if (to565) {
      StoreInRow(target.Row(), x, from555 ? Convert555To565(PackRgb555(color)) : PackRgb565(color));
    } else {
      StoreInRow(target.Row(), x, PackRgb555(color));
    }
  }
}

}  // namespace lirra
