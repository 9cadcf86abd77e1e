// The operations that make new pixels. The same seed always gives the same ones.

#include <array>
#include <bit>
#include <vector>

#include "bitmap/data/bitmap_data.h"
#include "bitmap/data/park_miller.h"
#include "bitmap/data/perlin_noise.h"

namespace lirra {
namespace {

// By its number of bits, the feedback with which a shift register runs through all its values but 0.
constexpr std::array<uint32_t, 33> kDissolveMasks = {
    0,         0,         0x3,        0x6,        0xC,        0x14,      0x30,     0x60,      0xB8,
    0x110,     0x240,     0x500,      0xCA0,      0x1B00,     0x3500,    0x6000,   0xB400,    0x12000,
    0x20400,   0x72000,   0x90000,    0x140000,   0x300000,   0x420000,  0xD80000, 0x1200000, 0x3880000,
    0x7200000, 0x9000000, 0x14000000, 0x32800000, 0x48000000, 0xA3000000};

// Visits `count` points of the area, and returns the state that follows. A round that would only visit them
// all again is skipped.
template <typename Visit>
uint32_t WalkDissolveOrder(uint32_t width, uint32_t height, uint32_t seed, uint32_t count, Visit visit) {
  const int xBits = std::bit_width(width - 1);
  const int bits = xBits + std::bit_width(height - 1);
  const uint32_t mask = kDissolveMasks[bits];
  uint32_t state = seed == 0 ? mask : seed;
  std::optional<uint32_t> roundStart;
  uint32_t countAtStart = 0;
  while (count > 0) {
    if (state == roundStart) {
      if (count == countAtStart) break;
      count = (count - 1) % (countAtStart - count) + 1;
      countAtStart = count;
    } else if (!roundStart && state >> bits == 0) {
      roundStart = state;
      countAtStart = count;
    }
    const uint32_t x = state & ((1u << xBits) - 1);
    const uint32_t y = state >> xBits;
    if (x < width && y < height) {
      visit(x, y);
      --count;
    }
    state = state >> 1 ^ (state & 1 ? mask : 0);
  }
  return state;
}

// Heckbert's seed fill. Returns what it has changed.
Rect FillConnectedArea(DibBitmap& pixels, Point seed, Pixel old, Pixel color) {
  // A filled run, whose neighbors in the next row have yet to be looked at.
  struct Segment {
    int nextRow, left, right, direction;
  };
  std::vector<Segment> pending{{seed.y, seed.x, seed.x, 1}};
  const auto push = [&](int row, int left, int right, int direction) {
    if (row + direction >= 0 && row + direction < pixels.Height())
      pending.push_back({row + direction, left, right, direction});
  };
  Rect changed = Rect::Empty();
  while (!pending.empty()) {
    const auto [y, left, right, direction] = pending.back();
    pending.pop_back();
    Pixel* row = pixels.Row32(y);
    for (int x = left; x <= right; ++x) {
      if (row[x] != old) continue;
      int start = x;
      while (start > 0 && row[start - 1] == old) --start;
      while (x < pixels.Width() && row[x] == old) ++x;
      std::fill(row + start, row + x, color);
      changed = Rect::Union(changed, {start, x, y, y + 1});
      push(y, start, x - 1, direction);
      // Where the run sticks out beyond the one before, the area may turn back.
      if (start <= left) push(y, start, left, -direction);
      if (x - 1 > right) push(y, right + 1, x - 1, -direction);
    }
  }
  return changed;
}

}  // namespace

uint32_t BitmapData::PixelDissolve(const SourceArea& source, uint32_t seed, uint32_t count, uint32_t color) {
  Rect from = source.rect;
  Point to = source.destination;
  if (!ClipCopyRects(source.bitmap->Bounds(), Bounds(), from, to) || from.Width() < 2 || from.Height() < 2)
    return seed;
  const Rect changed = Moved(from, to - TopLeft(from));

  const DibBitmap* in = source.bitmap->pixels_.get();
  std::unique_ptr<DibBitmap> converted;
  if (in->Format() != pixels_->Format()) {
    converted = DibBitmap::Create(from.Width(), from.Height(), pixels_->Format());
    if (!converted) return seed;
    lirra::CopyPixels(*in, *converted, from, {}, {.plain = true});
    in = converted.get();
    from = converted->Bounds();
  }
  if (!IsTransparent()) color |= kOpaqueAlpha;
  const auto dissolve = [&](int x, int y) {
    pixels_->Row32(to.y + y)[to.x + x] =
        in == pixels_.get() ? color : in->Row32(from.ymin + y)[from.xmin + x];
  };
  dissolve(0, 0);
  const uint32_t next = WalkDissolveOrder(from.Width(), from.Height(), seed, count, dissolve);
  MarkDirty(changed);
  return next;
}

bool BitmapData::FloodFill(Point seed, uint32_t color) {
  if (!Covers(Bounds(), seed.x, seed.y)) return false;
  const Pixel old = pixels_->Row32(seed.y)[seed.x];
  if (old == Stored(color)) return false;
  MarkDirty(FillConnectedArea(*pixels_, seed, old, Stored(color)));
  return true;
}

void BitmapData::PerlinNoise(const PerlinSettings& settings) {
  FillWithPerlinNoise(*pixels_, settings);
  MarkDirty(Bounds());
}

void BitmapData::Noise(const NoiseSettings& settings) {
  ParkMiller random(settings.seed);
  const auto next = [&, range = settings.high - settings.low + 1] {
    return settings.low + random.Next() % range;
  };
  const auto channel = [&](int32_t code) { return settings.channels & code ? next() : 0; };
  const bool makesAlpha = IsTransparent() && (settings.channels & kAlphaChannel);
  for (int y = 0; y < pixels_->Height(); ++y) {
    std::generate_n(pixels_->Row32(y), pixels_->Width(), [&] {
      const uint32_t red = settings.gray ? next() : channel(kRedChannel);
      const uint32_t green = settings.gray ? red : channel(kGreenChannel);
      const uint32_t blue = settings.gray ? red : channel(kBlueChannel);
      return Stored(MakePixel(red, green, blue, makesAlpha ? next() : 255));
    });
  }
  MarkDirty(Bounds());
}

}  // namespace lirra
