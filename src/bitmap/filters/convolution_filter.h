// Replaces each pixel by a weighted sum of its neighborhood, taken over colors that are not premultiplied.
#pragma once

#include <vector>

#include "bitmap/filters/filter_job.h"

namespace lirra {

struct ConvolutionFilter {
  bool operator==(const ConvolutionFilter&) const = default;
  // Pads the matrix with zeros where it is too short.
  void SetMatrixSize(int32_t columns, int32_t rows);
  Rect OutputRect(const Rect& input, const FilterSpace& space) const;
  bool Apply(const FilterJob& job) const;

  int32_t matrixX = 0;
  int32_t matrixY = 0;
  std::vector<float> matrix;  // Row by row; never shorter than the size, but perhaps longer.
  float divisor = 1;
  float bias = 0;
  bool preserveAlpha = true;
  bool clamp = true;   // Outside the source its edge repeats;
  uint32_t color = 0;  // or else it has this color.
};

}  // namespace lirra
