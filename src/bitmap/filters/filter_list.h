// The filters of a display object, in the order in which they apply. Copies are deep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace lirra {

class FilterList {
 public:
  // Appends the filters of a movie's filter-list record, and returns the record's length.
  size_t Read(std::span<const uint8_t> bytes);
  bool IsEmpty() const { return true; }
  bool operator==(const FilterList&) const = default;
};

}  // namespace lirra
