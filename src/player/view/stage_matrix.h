// The matrix that fits a rectangle of twips into one of sub-pixels. Content before version 8 gets it in fixed
// point and later content in floats, and the two round differently.
#pragma once

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/rect.h"
#include "player/view/view_state.h"

namespace lirra {

struct StageFit {
  Rect movie;   // In twips.
  Rect window;  // In pixels. Without an area the movie is shown at its own size.
  int factor = 1;
  ScaleMode mode = ScaleMode::ShowAll;
  int version = 0;
  double pixelRatio = 1;

  // Without a translation.
  Matrix Scale() const;
  Matrix Aligned(StageAlignment alignment) const;
};

}  // namespace lirra
