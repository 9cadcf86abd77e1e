// The filters of a display object, in the order in which they apply. Copies are deep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bitmap/filters/bitmap_filter.h"

namespace lirra {

class FilterList {
 public:
  // Appends the filters of a movie's filter-list record, and returns the record's length. A filter that the
  // bytes cut short is left out.
  size_t Read(std::span<const uint8_t> bytes);
  void Append(BitmapFilter filter) { filters_.push_back(std::move(filter)); }

  bool IsEmpty() const { return filters_.empty(); }
  auto begin() const { return filters_.begin(); }
  auto end() const { return filters_.end(); }
  bool operator==(const FilterList&) const = default;

 private:
  std::vector<BitmapFilter> filters_;
};

}  // namespace lirra
