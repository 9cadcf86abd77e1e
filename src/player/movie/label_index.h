// The frame labels of one tag stream. A clip that acts as a button asks for a label on every mouse event, so
// the tags are scanned once, as far as they have arrived, and the instances of a sprite share the result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/memory.h"

namespace lirra {

struct BufferRef;

class LabelIndex : public Pooled {
 public:
  // Takes in the tags that have arrived since the last call. An end tag does not end the scan.
  void Update(const BufferRef& tags);
  // -1 when no frame from `firstFrame` on has the label.
  int Find(std::string_view label, int firstFrame) const;
  bool EndsInCorruptTag() const { return corrupt_; }

 private:
  std::unordered_map<std::string, std::vector<int>> frames_;  // Ascending, by label in lower case.
  int32_t scanned_ = 0;                                       // Bytes, from the first tag.
  int frame_ = 0;
  bool corrupt_ = false;
};

}  // namespace lirra
