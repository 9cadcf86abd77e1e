#include "render/raster/glyph_run_list.h"

#include <algorithm>
#include <climits>
#include <tuple>

#include "render/raster/color_transform.h"

namespace lirra {
namespace {

// Source over, with the source thinned by the coverage.
int CoverChannel(int backdrop, int color, int alpha, int coverage) {
  return ClampByte(backdrop + (((color - (alpha * backdrop >> 8)) * coverage) >> 8));
}

void PaintPlainGlyphRow(const uint8_t* coverage, int count, Pixel color, Pixel* backdrop) {
  const int alpha = AlphaOf(color);
  for (int i = 0; i < count; ++i) {
    const int covered = coverage[i];
    if (covered == 0) continue;
    const Pixel below = backdrop[i];
    backdrop[i] = MakePixel(CoverChannel(RedOf(below), RedOf(color), alpha, covered),
                            CoverChannel(GreenOf(below), GreenOf(color), alpha, covered),
                            CoverChannel(BlueOf(below), BlueOf(color), alpha, covered),
                            CoverChannel(AlphaOf(below), alpha, alpha, covered));
  }
}

void PaintSubPixelGlyphRow(const uint8_t* coverage, int count, Pixel color, Pixel* backdrop) {
  const int alpha = AlphaOf(color);
  for (int i = 0; i < count; ++i) {
    const Pixel covered = LoadFromRow<Pixel>(coverage, i);
    if (const int skipped = AlphaOf(covered)) {
      i += skipped;
      continue;
    }
    const Pixel below = backdrop[i];
    backdrop[i] =
        MakePixel(CoverChannel(RedOf(below), RedOf(color), alpha, RedOf(covered)),
                  CoverChannel(GreenOf(below), GreenOf(color), alpha, GreenOf(covered)),
                  CoverChannel(BlueOf(below), BlueOf(color), alpha, BlueOf(covered)), AlphaOf(below));
  }
}

}  // namespace

bool GlyphRunList::Add(GlyphRun run, GlyphCutoffs cutoffs) {
  if (entries_.size() == kMaxRuns) return false;
  entries_.push_back({std::move(run), cutoffs});
  sorted_ = false;
  return true;
}

void GlyphRunList::Clear() {
  entries_.clear();
  Rewind();
}

void GlyphRunList::Rewind() {
  active_.clear();
  nextEntry_ = 0;
  row_ = INT_MIN;
  widestImage_ = 0;
}

void GlyphRunList::PrepareRow(int y) {
  if (!sorted_) {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.run.top < b.run.top; });
  }
  if (!sorted_ || y < row_) Rewind();
  sorted_ = true;
  row_ = y;

  std::erase_if(active_, [y](const GlyphRun* run) { return run->top + run->image->height <= y; });
  const size_t kept = active_.size();
  for (; nextEntry_ < entries_.size() && entries_[nextEntry_].run.top <= y; ++nextEntry_) {
    Entry& entry = entries_[nextEntry_];
    GlyphRun& run = entry.run;
    if (!run.image && run.bottom >= y && imageSource_) imageSource_->RenderGlyphImage(run, entry.cutoffs);
    if (!run.image || run.top + run.image->height <= y) continue;
    widestImage_ = std::max<int>(widestImage_, run.image->width);
    active_.push_back(&run);
  }
  if (active_.size() == kept) return;
  std::sort(active_.begin(), active_.end(), [](const GlyphRun* a, const GlyphRun* b) {
    return std::tie(a->x, a->right, a) < std::tie(b->x, b->right, b);
  });
}

void GlyphRunList::CompositeOver(int x, int y, int count, Pixel* backdrop) {
  if (!sorted_ || y != row_) PrepareRow(y);
  auto next = std::partition_point(active_.begin(), active_.end(),
                                   [&](const GlyphRun* run) { return run->x + widestImage_ <= x; });
  for (; next != active_.end() && (*next)->x < x + count; ++next) {
    const GlyphRun& run = **next;
    const GlyphCoverage& image = *run.image;
    const int from = std::max<int>(x, run.x);
    const int to = std::min(x + count, run.x + image.width);
    if (from >= to || y < run.top) continue;

    const size_t first = static_cast<size_t>(image.height - 1 - (y - run.top)) * image.width + (from - run.x);
    if (image.subPixel) {
      PaintSubPixelGlyphRow(&image.pixels[first * sizeof(Pixel)], to - from, run.color,
                            backdrop + (from - x));
    } else {
      PaintPlainGlyphRow(&image.pixels[first], to - from, run.color, backdrop + (from - x));
    }
  }
}

}  // namespace lirra
