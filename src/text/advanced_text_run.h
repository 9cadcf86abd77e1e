// The glyphs of one text that are drawn as images of the advanced renderer, through one glyph-run fill that
// covers the whole text. Glyphs are only placed here; each gets its image when painting reaches it. A glyph
// that cannot be placed is left out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/geometry/matrix.h"
#include "render/raster/glyph_run_list.h"
#include "text/glyphs/glyph_placement.h"

namespace lirra {

class CharacterRecord;
class DisplayObject;
class GlyphRunImages;
class TextField;
struct GlyphRecipe;
struct RenderNodes;

struct PlacedGlyph {
  CharacterRecord& font;
  uint16_t code;
  uint32_t index;
  Pixel color;
  int32_t size;  // In twips, as is the position.
  PointF position;
};

class AdvancedTextRun {
 public:
  // A static text has no field. The matrix leads from the text's coordinates to sub-pixels. It is not copied:
  // the run follows its changes.
  AdvancedTextRun(DisplayObject& object, TextField* field, const Matrix& toDevice)
      : object_(object), field_(field), toDevice_(toDevice) {}

  // Adds the fill and its edges. Until then, and once the nodes are gone, the run only measures. A text whose
  // coordinates are not its object's passes the object's matrix.
  void Setup(RenderNodes& nodes, const Matrix* objectToDevice = nullptr);
  // How much larger than their nominal size its glyphs come out.
  double SizeFactor() const;
  GridFit GetGridFit() const;

  void RenderGlyph(const PlacedGlyph& glyph);
  void MeasureGlyph(const PlacedGlyph& glyph);
  // What the advance of the last glyph becomes by its fitting to the grid, in twips.
  double FittedAdvance(double advance) const {
    return lastFit_.stretch * advance + lastFit_.shift * kTwipsPerPixel;
  }

 private:
  GlyphRenderParameters ParametersFor(const PlacedGlyph& glyph) const;
  std::optional<GlyphRecipe> Place(const PlacedGlyph& glyph);
  GlyphCutoffs CutoffsFor(const PlacedGlyph& glyph) const;

  DisplayObject& object_;
  TextField* field_;
  const Matrix& toDevice_;
  bool subPixel_ = false;
  std::weak_ptr<GlyphRunImages> images_;  // The fill owns them.
  GlyphFit lastFit_;
};

}  // namespace lirra
