// The fill and line styles of a shape or a morph, read into fills. Their colors have been through the object's
// color transform and their widths are in sub-pixels; gradients and bitmaps still lack their inverse matrices.
// A morph stores every value twice, and gets what lies between the two at its ratio.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/color.h"
#include "render/shapes/outline_tracer.h"

namespace lirra {

class CharacterRecord;
class MovieStream;
struct RenderNodes;
struct RenderState;

// One showing of a shape or morph character.
struct ShapeInstance {
  const CharacterRecord& character;
  const RenderState& state;
  const Scale9* grid = nullptr;
  int32_t ratio = 0;  // 16.16
  bool isClipLayer = false;
};

class ShapeStyles {
 public:
  ShapeStyles(const ShapeInstance& shape, MovieStream& stream, RenderNodes& nodes);

  // Replaces the styles by the next block, whose fills lie on top. False when it is cut short.
  bool ReadStyles() { return ReadBlock(false); }
  bool ReadMorphStyles() { return ReadBlock(true); }

  // Null for 0 and for an index that has no style.
  RasterFill* Fill(uint32_t index) const { return index - 1 < fills_.size() ? fills_[index - 1] : nullptr; }
  const LineStyle* Line(uint32_t index) const { return index - 1 < lines_.size() ? &lines_[index - 1] : nullptr; }

 private:
  bool ReadBlock(bool paired);
  int ReadCount();
  void ReadFillStyle(RasterFill& fill);
  void ReadGradient(RasterFill& fill, uint8_t type);
  void ReadBitmap(RasterFill& fill, uint8_t type);
  void ReadSolidColor(RasterFill& fill);
  LineStyle ReadLineStyle();
  LineStyleFlags ReadLineFlags();
  int32_t DeviceWidth(int32_t twips, LineStyleFlags flags) const;
  Rgba8 Blend(Rgba8 start, Rgba8 end) const { return Color32::Interpolate(start, end, shape_.ratio); }
  int32_t Blend(int32_t start, int32_t end) const { return Fixed::Interpolate(start, end, shape_.ratio); }
  Matrix ReadMatrix(bool blends);

  const ShapeInstance& shape_;
  MovieStream& stream_;
  RenderNodes& nodes_;
  bool hasAlpha_;
  int lineFlagBytes_;
  bool paired_ = false;
  std::vector<RasterFill*> fills_;
  std::vector<LineStyle> lines_;
};

}  // namespace lirra
