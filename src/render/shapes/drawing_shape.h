// The shape that a script draws into a clip.
#pragma once

#include <memory>

#include "foundation/memory.h"

namespace lirra {

class DisplayObject;

class DrawingShape : public Pooled {
 public:
  std::unique_ptr<DrawingShape> Clone(DisplayObject& owner) const;
};

}  // namespace lirra
