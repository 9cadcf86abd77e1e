// A glyph as the distance field is built from it: contours of lines and quadratic curves, in font units of
// which 1024 make an em, with y pointing up. The contours may run either way and are filled by non-zero
// winding.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "text/glyphs/vec2.h"

namespace lirra {

struct OutlineNode {
  enum class Kind : uint8_t { Move, Line, Curve };

  Kind kind;
  Vec2 end;
  Vec2 control{};
};

// A stretch along one axis, in ems, whose ends are to fall on the pixel grid.
struct AlignmentZone {
  float position;
  float size;

  // Zones are stored as 16-bit floats that have no implied leading one.
  static float DecodeFloat16(uint16_t bits);
};

struct GlyphOutline {
  static constexpr double kUnitsPerEm = 1024;
  // Far beyond the most ornate glyph; it bounds the time that one field takes to build.
  static constexpr size_t kMaxNodes = 8192;

  // With the control points.
  Box2 Bounds() const;

  std::vector<OutlineNode> nodes;
  std::optional<AlignmentZone> xZone;
  std::optional<AlignmentZone> yZone;
};

// How a glyph lies in the unit square of its distance field: centered, with a margin all round.
struct GlyphFrame {
  static GlyphFrame Of(const GlyphOutline& outline);

  Vec2 ToUnitSquare(Vec2 fontUnits) const { return fontUnits * scale + origin; }
  double Em() const { return GlyphOutline::kUnitsPerEm * scale; }

  double scale;
  Vec2 origin;
  Box2 box;
  std::optional<AlignmentZone> xZone;
  std::optional<AlignmentZone> yZone;
};

}  // namespace lirra
