// The selected glyphs of a static text, counted over all its records, and the color that highlights them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "foundation/geometry/color.h"
#include "foundation/memory.h"

namespace lirra {

class TextSelection : public Pooled {
 public:
  static constexpr Rgba8 kDefaultColor = {255, 255, 0, 255};

  TextSelection(Rgba8 highlight, size_t glyphCount) : color(highlight), selected_(glyphCount) {}

  size_t GlyphCount() const { return selected_.size(); }
  bool AnySelected() const { return selectedCount_ != 0; }
  // False for a glyph that the selection does not cover.
  bool IsSelected(size_t glyph) const { return glyph < selected_.size() && selected_[glyph]; }

  // Both take an inclusive range, and ignore one that is not wholly covered. Select tells of a change.
  bool AnySelected(size_t first, size_t last) const {
    if (!Covers(first, last)) return false;
    const auto end = selected_.begin() + last + 1;
    return std::find(selected_.begin() + first, end, true) != end;
  }
  bool Select(size_t first, size_t last, bool selected) {
    if (!Covers(first, last)) return false;
    const auto begin = selected_.begin() + first;
    const auto end = selected_.begin() + last + 1;
    const std::ptrdiff_t changes = std::count(begin, end, !selected);
    std::fill(begin, end, selected);
    selectedCount_ += selected ? changes : -changes;
    return changes != 0;
  }

  Rgba8 color;

 private:
  bool Covers(size_t first, size_t last) const { return first <= last && last < selected_.size(); }

  std::vector<bool> selected_;
  std::ptrdiff_t selectedCount_ = 0;
};

}  // namespace lirra
