// The filters of a display object, in the order in which they apply. Copies are deep.
#pragma once

namespace lirra {

class FilterList {
 public:
  bool IsEmpty() const { return true; }
  bool operator==(const FilterList&) const = default;
};

}  // namespace lirra
