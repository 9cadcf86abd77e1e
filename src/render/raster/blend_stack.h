// The blend layers that enclose what is being drawn, outermost first. Fills whose stacks agree on the layer
// id of an entry are composited as one group, which is then transformed and blended by that entry. An empty
// stack costs nothing to copy, and copies share their tables.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/raster/blend_mode.h"

namespace lirra {

class ColorTransformTable;
struct ColorTransform;

class BlendStack {
 public:
  static constexpr int kMaxEntries = 24;

  struct Entry {
    BlendMode mode = BlendMode::Normal;
    uint32_t layerId = 0;
    std::shared_ptr<const ColorTransformTable> transform;  // Null for the identity.
  };

  bool IsEmpty() const { return entries_.empty(); }
  int Count() const { return static_cast<int>(entries_.size()); }
  const Entry& operator[](int index) const { return entries_[index]; }
  Entry& Innermost() { return entries_.back(); }

  // False when the stack is full: deeper blend modes are ignored.
  bool Push(BlendMode mode);
  // Has the innermost layer transformed as a whole when it is composited.
  void SetTransform(const ColorTransform& transform);
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace lirra
