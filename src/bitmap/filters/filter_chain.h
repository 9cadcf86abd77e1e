// Runs the filters of a display object, each over the output of the one before.
#pragma once

#include <optional>

#include "bitmap/filters/filter_list.h"

namespace lirra::FilterChain {

// In pixels, like the input.
Rect OutputRect(const FilterList& filters, const Rect& input, FilterScale scale);
// How far one pixel's influence goes. Nothing where any pixel may depend on any other.
std::optional<Point> Reach(const FilterList& filters, FilterScale scale);

// `input` starts at the source's corner, and the output is put at the destination's.
void Apply(const FilterList& filters, const DibBitmap& source, const Rect& input, DibBitmap& destination,
           FilterScale scale);
// Renews only what depends on the `changed` pixels of the input, given their reach, and returns that area of
// the destination.
Rect ApplyAround(const FilterList& filters, const DibBitmap& source, const Rect& input, const Rect& changed,
                 Point reach, DibBitmap& destination, FilterScale scale);

}  // namespace lirra::FilterChain
