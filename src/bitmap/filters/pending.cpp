// Operations that are declared and called, but not built yet.

#include "bitmap/filters/filter_list.h"

namespace lirra {

size_t FilterList::Read(std::span<const uint8_t>) { return {}; }

}  // namespace lirra
