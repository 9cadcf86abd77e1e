#include "render/raster/paint/bitmap_samplers.h"

#include <algorithm>
#include <span>

#include "render/raster/external_pixels.h"
#include "render/raster/paint/span_routines.h"

namespace lirra {
namespace {

constexpr int32_t kOneSourcePixel = 0x10000;

template <BufferFormat kFormat>
Pixel FetchPixel(const uint8_t* row, int column, const Pixel* colorTable) {
  if constexpr (kFormat == BufferFormat::Argb32) {
    return LoadFromRow<Pixel>(row, column);
  } else if constexpr (kFormat == BufferFormat::Rgb555) {
    return ExpandRgb555(LoadFromRow<uint16_t>(row, column));
  } else {
    return colorTable[LoadIndex(row, column, 1 << static_cast<int>(kFormat))];
  }
}

// Calls `use` with the format as a template argument.
template <typename Use>
auto WithStoredFormat(BufferFormat format, Use use) {
  switch (format) {
    case BufferFormat::Indexed1: return use.template operator()<BufferFormat::Indexed1>();
    case BufferFormat::Indexed2: return use.template operator()<BufferFormat::Indexed2>();
    case BufferFormat::Indexed4: return use.template operator()<BufferFormat::Indexed4>();
    case BufferFormat::Indexed8: return use.template operator()<BufferFormat::Indexed8>();
    case BufferFormat::Rgb555: return use.template operator()<BufferFormat::Rgb555>();
    default: return use.template operator()<BufferFormat::Argb32>();
  }
}

template <BufferFormat kFormat>
void SampleNearest(const BitmapBuffer& source, SampleRay ray, int count, Pixel* out) {
  if (kFormat == BufferFormat::Argb32 && ray.dy == 0 && ray.dx == kOneSourcePixel) {
    // A bitmap may be drawn into itself.
    std::memmove(out, source.Row(ray.Row()) + ray.Column() * sizeof(Pixel), count * sizeof(Pixel));
    return;
  }
  for (int i = 0; i < count; ++i, ray.Advance()) {
    out[i] = FetchPixel<kFormat>(source.Row(ray.Row()), ray.Column(), source.ColorTable());
  }
}

// Converting a stretch of a row is far cheaper than converting its pixels one by one, and a picture drawn
// taller than it is needs the same stretch for several spans in turn.
template <typename Word, typename ConvertRow, typename CachedRow, typename ConvertPixel>
void SampleExternal(SampleRay ray, int count, Word* out, ConvertRow convertRow, CachedRow cachedRow,
                    ConvertPixel convertPixel) {
  const int first = ray.Column();
  const int64_t covered = ((ray.x + int64_t{ray.dx} * (count - 1)) >> 16) - first + 1;
  if (ray.dy == 0 && ray.dx == kOneSourcePixel) {
    convertRow(first, ray.Row(), std::span(out, count));
  } else if (ray.dy == 0 && ray.dx > 0 && covered <= BitmapBuffer::kMaxSide) {
    const std::span<const Word> stretch = cachedRow(first, ray.Row(), static_cast<int>(covered));
    for (int i = 0; i < count; ++i, ray.Advance()) out[i] = stretch[ray.Column() - first];
  } else {
    for (int i = 0; i < count; ++i, ray.Advance()) out[i] = convertPixel(ray.Column(), ray.Row());
  }
}

void SampleNearestExternal(const BitmapBuffer& source, SampleRay ray, int count, Pixel* out) {
  ExternalPixels& owner = *source.ExternalOwner();
  SampleExternal(
      ray, count, out, [&](int x, int y, std::span<Pixel> row) { owner.ConvertRow32(x, y, row); },
      [&](int x, int y, int length) { return owner.CachedRow32(x, y, length); },
      [&](int x, int y) { return owner.Pixel32(x, y); });
}

template <BufferFormat kFormat, Smoothing kSmoothing>
void SampleSmooth(const BitmapBuffer& source, SampleRay ray, int count, Pixel* out) {
  constexpr bool kOpaque = kSmoothing == Smoothing::CoarseOpaque;
  const auto fetch = [colorTable = source.ColorTable()](const uint8_t* row, int column) {
    return FetchPixel<kFormat>(row, column, colorTable) & (kOpaque ? kSevenBitBlueMask : ~Pixel{0});
  };
  for (int i = 0; i < count; ++i, ray.Advance()) {
    const int left = ray.Column();
    const int right = left + 1 < source.Width() ? left + 1 : 0;
    const uint8_t* top = source.Row(ray.Row());
    const uint8_t* bottom = source.Row(ray.Row() + 1 < source.Height() ? ray.Row() + 1 : 0);
    const BilinearWeights weights =
        kSmoothing == Smoothing::Fine ? FineWeights(ray.x, ray.y) : CoarseWeights(ray.x, ray.y);
    out[i] = weights.Mix(fetch(top, left), fetch(top, right), fetch(bottom, left), fetch(bottom, right)) |
             (kOpaque ? kOpaqueAlpha : 0);
  }
}

// The source pixels that a box covers along one axis. The two at its ends count in part.
class BoxExtent {
 public:
  BoxExtent(int64_t start, int64_t length, int size, BoxFilter::Outside outside)
      : size_(size), outside_(outside), start_(start) {
    // Tiles repeat, so a larger box would only take longer.
    if (outside != BoxFilter::Outside::Skip) length = std::min(length, int64_t{size} << 16);
    end_ = start + length;
    first = start_ >> 16;
    last = end_ >> 16;
    if (outside == BoxFilter::Outside::Skip) {
      first = std::max<int64_t>(first, 0);
      last = std::min<int64_t>(last, size - 1);
    }
  }

  int Weight(int64_t at) const {
    if (at == start_ >> 16) return 255 - static_cast<int>(start_ >> 8 & 0xFF);
    return at == end_ >> 16 ? static_cast<int>(end_ >> 8 & 0xFF) : 256;
  }

  // A wrapping box starts inside the bitmap.
  int Source(int64_t at) const {
    if (outside_ == BoxFilter::Outside::Wrap && at >= size_) at -= size_;
    return static_cast<int>(std::clamp<int64_t>(at, 0, size_ - 1));
  }

  int64_t first;
  int64_t last;

 private:
  int size_;
  BoxFilter::Outside outside_;
  int64_t start_;
  int64_t end_;
};

struct BoxSum {
  void Add(Pixel pixel, uint64_t pixelWeight) {
    weight += pixelWeight;
    red += RedOf(pixel) * pixelWeight;
    green += GreenOf(pixel) * pixelWeight;
    blue += BlueOf(pixel) * pixelWeight;
    alpha += AlphaOf(pixel) * pixelWeight;
  }

  Pixel Average() const {
    const uint64_t reciprocal = 0x1000000 / weight;
    const auto divide = [&](uint64_t sum) {
      return static_cast<uint32_t>(weight > 0xFFFF ? sum / weight : sum * reciprocal >> 24);
    };
    return MakePixel(divide(red), divide(green), divide(blue), divide(alpha));
  }

  uint64_t weight = 0;
  uint64_t red = 0;
  uint64_t green = 0;
  uint64_t blue = 0;
  uint64_t alpha = 0;
};

template <BufferFormat kFormat>
BoxSum SumBox(const BitmapBuffer& source, const BoxExtent& columns, const BoxExtent& rows, bool translucent) {
  BoxSum sum;
  if (columns.first > columns.last) return sum;
  for (int64_t y = rows.first; y <= rows.last; ++y) {
    const uint8_t* row = source.Row(rows.Source(y));
    const int rowWeight = rows.Weight(y);
    for (int64_t x = columns.first; x <= columns.last; ++x) {
      const Pixel pixel = FetchPixel<kFormat>(row, columns.Source(x), source.ColorTable());
      if (translucent || AlphaOf(pixel) != 0) sum.Add(pixel, rowWeight * columns.Weight(x) >> 8);
    }
  }
  return sum;
}

}  // namespace

BitmapSampler NearestSampler(BufferFormat format) {
  if (format == BufferFormat::External) return SampleNearestExternal;
  return WithStoredFormat(format,
                          []<BufferFormat kFormat>() -> BitmapSampler { return SampleNearest<kFormat>; });
}

BitmapSampler SmoothSampler(BufferFormat format, Smoothing smoothing) {
  if (format != BufferFormat::Argb32) return PortableSmoothSampler(format, smoothing);
  return SpanRoutines::Best().sampleSmoothArgb32[static_cast<int>(smoothing)];
}

BitmapSampler PortableSmoothSampler(BufferFormat format, Smoothing smoothing) {
  return WithStoredFormat(format, [smoothing]<BufferFormat kFormat>() -> BitmapSampler {
    if (smoothing == Smoothing::Fine) return SampleSmooth<kFormat, Smoothing::Fine>;
    if (smoothing == Smoothing::Coarse) return SampleSmooth<kFormat, Smoothing::Coarse>;
    return SampleSmooth<kFormat, Smoothing::CoarseOpaque>;
  });
}

void SampleExternal16(const BitmapBuffer& source, SampleRay ray, int count, uint16_t* out, bool rgb565) {
  ExternalPixels& owner = *source.ExternalOwner();
  SampleExternal(
      ray, count, out, [&](int x, int y, std::span<uint16_t> row) { owner.ConvertRow16(x, y, row, rgb565); },
      [&](int x, int y, int length) { return owner.CachedRow16(x, y, length, rgb565); },
      [&](int x, int y) { return owner.Pixel16(x, y, rgb565); });
}

Pixel SampleBilinearClamped(const BitmapBuffer& source, int32_t x, int32_t y,
                            const BilinearWeights& weights) {
  const auto column = [&](int next) { return std::clamp((x >> 16) + next, 0, source.Width() - 1); };
  const auto row = [&](int next) { return source.Row(std::clamp((y >> 16) + next, 0, source.Height() - 1)); };
  return WithStoredFormat(source.Format(), [&]<BufferFormat kFormat>() {
    const auto fetch = [&](int right, int down) {
      return FetchPixel<kFormat>(row(down), column(right), source.ColorTable());
    };
    return weights.Mix(fetch(0, 0), fetch(1, 0), fetch(0, 1), fetch(1, 1));
  });
}

Pixel BoxFilter::Sample(const BitmapBuffer& source, int64_t x, int64_t y, Outside outside) const {
  const BoxExtent columns(x, width, source.Width(), outside);
  const BoxExtent rows(y, height, source.Height(), outside);
  const BoxSum sum = WithStoredFormat(source.Format(), [&]<BufferFormat kFormat>() {
    return SumBox<kFormat>(source, columns, rows, translucent);
  });
  if (sum.alpha != 0) return sum.Average();
  if (translucent && (sum.weight != 0 || outside == Outside::Skip)) return 0;
  return source.SampleNearestClamped(static_cast<int>(x >> 16), static_cast<int>(y >> 16));
}

}  // namespace lirra
