// The rasterizer samples gradients and bitmaps by going backwards, from a target pixel into the fill. These
// functions make the inverse matrices for that. Translations are scaled up before the inversion, since a matrix
// holds only whole numbers there; how each version of content rounds on the way shows in its pixels.
#pragma once

#include "foundation/geometry/matrix.h"
#include "render/raster/fill_list.h"

namespace lirra {

class RasterContext;
struct BitmapFillRecord;
struct ColorTransform;
struct GradientRecord;

// From target pixels to the pixels of a bitmap that `fill` maps into an object, which `object` maps to
// sub-pixels. The result is all 16.16, translation included; the identity where there is no inverse.
Matrix InvertFillMatrix(const Matrix& object, const Matrix& fill, const RasterContext& context);

// Both take the record with its matrix but without the inverse.
void MakeGradientFill(RasterFill& fill, const GradientRecord& gradient, const ColorTransform& transform);
void MakeBitmapFill(RasterFill& fill, BitmapFillRecord bitmap);

// How the fills of one shape reach the target.
struct FillMapping {
  // Once the outlines are traced. A fill that was measured under a scale-9 grid is stretched as its outline was.
  void InvertAll(const FillList& fills) const;

  const RasterContext& context;
  Matrix shape;                  // To sub-pixels.
  int movieVersion;              // Of the shape's definition.
  bool measuredInShape = false;  // Otherwise on the device.
  // A drawing scales the translation of a grid's stretch as it scales the object's, whatever the spread.
  bool stretchesLikeTheObject = false;
};

}  // namespace lirra
