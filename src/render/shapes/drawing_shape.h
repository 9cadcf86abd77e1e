// The shape that a script draws into a clip. It is a list of commands, played again whenever the clip's render
// objects are built; its bounds are kept up as the commands arrive. A command for which there is no memory is
// dropped, and the drawing stays as it was. Coordinates are in twips.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/geometry/curve.h"
#include "foundation/memory.h"
#include "foundation/memory/buffer.h"
#include "render/raster/fill_records.h"
#include "render/shapes/draw_command.h"

namespace lirra {

class BitmapData;
class BitmapFillRef;
class DisplayObject;
class Scale9;
struct RenderNodes;
struct RenderState;

// How the lines of a shape answer to its scale. Both may hold.
struct StrokeScaling {
  bool scaling = false;
  bool nonScaling = false;
};

class DrawingShape : public Pooled {
 public:
  explicit DrawingShape(DisplayObject& owner);
  ~DrawingShape();
  std::unique_ptr<DrawingShape> Clone(DisplayObject& owner) const;

  // 0xRRGGBB with an alpha in percent, which is held to 0..100.
  static Rgba8 ColorOf(uint32_t rgb, float alpha);

  void Clear();
  void MoveTo(Point to);
  void LineTo(Point to);
  void CurveTo(Point control, Point to);

  // Each ends the fill before it. A fill that is left open is closed by a straight line.
  void BeginFill(Rgba8 color) { Append(Draw::SolidFill{color}); }
  void BeginGradientFill(const GradientRecord& gradient);
  // `matrix` leads from the bitmap's pixels to twips.
  void BeginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix, bool clamp, bool smooth);
  void EndFill() { Append(Draw::EndFill{}); }

  // The thickness is in pixels and the miter limit 8.8.
  void SetLineStyle(int thickness, Rgba8 color, LineStyleFlags flags = {}, int miterLimit = 0);
  // Replaces the color of the current line.
  void SetLineGradient(const GradientRecord& gradient);
  void EndLine();

  // Before version 8 the strokes always count.
  Rect LocalBounds(bool withStrokes) const;
  StrokeScaling GetStrokeScaling() const { return extent_.strokeScaling; }

  void BuildRenderObjects(const RenderState& state, const Scale9* grid, RenderNodes& nodes) const;

 private:
  class Tracer;

  struct BitmapPaint {
    std::unique_ptr<BitmapFillRef> source;
    Matrix matrix;
    bool clamp;
    bool smooth;
  };
  struct Extent {
    Rect edgeBounds = Rect::Empty();
    Rect strokeBounds = Rect::Empty();
    Point pen;
    int32_t lineReach = 0;  // How far the current line may stick out from its path.
    bool hasMiters = false;
    StrokeScaling strokeScaling;
  };

  bool Append(const DrawCommand& command);
  void Cover(const Curve& segment);
  void InvalidateOwner();
  // What the fills and lines really cover.
  Rect ComputeBounds() const;

  DisplayObject& owner_;
  Buffer<DrawCommand> commands_;
  Buffer<GradientRecord> gradients_;
  std::vector<BitmapPaint> bitmaps_;
  Extent extent_;
  // The reach of miters is too generous for scripts to see, so such drawings are measured, on demand.
  mutable std::optional<Rect> measuredBounds_;
};

}  // namespace lirra
