// What is painted between two edges: a colour, a bitmap, a gradient, the glyph images of a text, or nothing
// but a clip for other fills. A builder sets the kind and its record and then prepares the fill, which serves
// any number of passes. Edges and clips point at fills, so a fill must outlive every pass that it is part of.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/geometry/color.h"
#include "foundation/memory.h"
#include "render/raster/pixel.h"

namespace lirra {

class BlendStack;
class FillSource;
class GlyphRunList;
class RasterContext;
class RasterFill;
struct BitmapFillRecord;
struct FillBounds;
struct GradientRecord;

enum class FillKind : uint8_t { Solid, Bitmap, Gradient, GlyphRun, GlyphRunPlain, Clip };

// A fill's place in the pass that is being painted. Only the rasteriser touches it, and while the pass is
// painted nothing here changes: what the sweep keeps of a fill as it goes, such as whether it is inside, lies
// with each band of rows, under the fill's index.
struct FillPassState {
  static constexpr uint64_t kLowestLayer = 1;
  static constexpr uint64_t kNoPosition = ~uint64_t{0};

  uint64_t layer = kLowestLayer;  // Higher layers lie on top.
  WidePixel wideColor = 0;
  uint32_t index = 0;         // Its number among the fills of the pass, counted from 0 as they are met.
  bool opaque = false;        // Hides what is below it wherever it is painted.
  bool covers = false;        // Opaque, and painted wherever it is inside.
  bool plain = false;         // A colour that is neither clipped nor in a blend layer.
  bool layered = false;       // Cannot be painted without knowing what is below it.
  uint64_t fingerprint = 0;   // Random-looking bits, so that a sum of them tells sets of fills apart.
  uint64_t classifiedIn = 0;  // The pass that last worked out the fields above, counted from 1.
  const RasterFill* clip = nullptr;
  std::shared_ptr<const BlendStack> blendStack;
};

class RasterFill : public Pooled {
 public:
  explicit RasterFill(RasterContext* context = nullptr);
  ~RasterFill();

  FillKind Kind() const { return kind_; }
  // A change of kind starts from a fresh record.
  void SetKind(FillKind kind);
  // Premultiplies, and sets `translucent` to match.
  void SetColor(Rgba8 straight);
  // Takes over the kind, the colour and a bitmap or gradient record, unprepared.
  void CopyPaintFrom(const RasterFill& other);

  // Each only for a fill of its kind.
  BitmapFillRecord& Bitmap();
  GradientRecord& Gradient();
  GlyphRunList& GlyphRuns();

  FillBounds& Bounds();

  // Fixes how a bitmap or gradient is sampled, from its record and the context's settings. Does nothing while
  // the fill is prepared or its context has no target. A bitmap without pixels leaves a solid fill.
  void Prepare();
  // Undoes Prepare, which unlocks the bitmap and gives the ramp back.
  void ReleaseCaches();
  // Null unless this is a prepared bitmap or gradient; a fill without a source paints its colour.
  const FillSource* Source() const { return source_.get(); }

  bool IsGlyphRun() const { return kind_ == FillKind::GlyphRun || kind_ == FillKind::GlyphRunPlain; }

  FillPassState pass;
  Pixel color = 0;
  bool translucent = false;  // Some of its pixels may let the backdrop through.
  uint32_t order = 0;        // Its place among the fills of one object; higher lies on top.
  RasterContext* context;

 private:
  struct Payload;

  FillKind kind_ = FillKind::Solid;
  std::unique_ptr<const FillSource> source_;
  std::unique_ptr<Payload> payload_;
  std::unique_ptr<FillBounds> bounds_;
};

}  // namespace lirra
