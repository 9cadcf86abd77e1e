// Turns the curves of an outline into edges that the rasteriser can step: each runs from top to bottom
// without turning back, is short enough for forward differences if it is curved, and lies within 15 bits.
// Horizontal pieces are dropped, as no scanline crosses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/geometry/curve.h"
#include "foundation/geometry/matrix.h"
#include "render/raster/raster_edge.h"

namespace lirra {

class RasterFill;

// Under a scale-9 grid a shape is traced twice, so that its bitmaps and gradients can be stretched to match.
enum class EdgeOutput : uint8_t {
  Edges,
  PlainBoundsOnly,     // No edges; the curves go into FillBounds::plain.
  EdgesAndGridBounds,  // The curves also go into FillBounds::gridMapped.
};

class EdgeBuilder {
 public:
  // Further edges are dropped.
  static constexpr size_t kMaxEdges = 1 << 21;

  struct Settings {
    int version = 8;
    int factor = 1;             // Sub-pixels to a pixel; it sets the thinnest stroke.
    bool vectorOutput = false;  // For a printer: curves are kept whole, in order and in their direction.

    bool operator==(const Settings&) const = default;
  };

  EdgeBuilder(EdgeList& edges, const Settings& settings) : edges_(edges), settings_(settings) {}

  // For the edges that follow. Two different fills share each edge; a single one is filled by `singleRule`.
  void SetFills(RasterFill* first, RasterFill* second = nullptr, EdgeRule singleRule = EdgeRule::EvenOdd);
  bool HasFill() const { return fill0_ != nullptr; }

  void AddCurve(const Curve& curve);
  void AddLine(Point from, Point to) { AddCurve(Curve::MakeLine(from, to)); }

  EdgeOutput output = EdgeOutput::Edges;
  std::optional<Matrix> boundsMatrix;  // Curves pass through it before their bounds are taken.

 protected:
  const Settings& GetSettings() const { return settings_; }

  int splitDepth_ = 0;
  int16_t strokeWidth_ = 0;

 private:
  bool SplitIfUnsteppable(const Curve& curve, Curve& downward);
  void AddPieces(const std::pair<Curve, Curve>& pieces);
  void AddToBounds(Curve curve) const;
  void AddOutOfRange(const Curve& curve, Curve downward, int direction);
  void Emit(const Curve& downward, int direction, bool isLine);
  bool IsOutOfRange(const Curve& curve) const;
  int32_t Range() const { return settings_.vectorOutput ? 1 << 15 : 1 << 14; }

  EdgeList& edges_;
  Settings settings_;
  RasterFill* fill0_ = nullptr;
  RasterFill* fill1_ = nullptr;
  EdgeRule rule_ = EdgeRule::EvenOdd;
};

}  // namespace lirra
