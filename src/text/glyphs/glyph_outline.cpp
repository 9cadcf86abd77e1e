#include "text/glyphs/glyph_outline.h"

namespace lirra {

float AlignmentZone::DecodeFloat16(uint16_t bits) {
  constexpr int kMantissaBits = 10;
  constexpr int kExponentBias = 16;
  const int exponent = (bits >> kMantissaBits & 0x1F) - kExponentBias;
  const float magnitude = std::ldexp(static_cast<float>(bits & 0x3FF), exponent - kMantissaBits);
  return bits & 0x8000 ? -magnitude : magnitude;
}

Box2 GlyphOutline::Bounds() const {
  Box2 bounds;
  for (const OutlineNode& node : nodes) {
    bounds.Add(node.end);
    if (node.kind == OutlineNode::Kind::Curve) bounds.Add(node.control);
  }
  return bounds;
}

GlyphFrame GlyphFrame::Of(const GlyphOutline& outline) {
  constexpr double kSidePerGlyphSide = 1.4;
  const Box2 bounds = outline.Bounds();
  const Vec2 size = bounds.Size();
  const double longer = std::max(size.x, size.y);
  const double side = (longer > 0 ? longer : 1) * kSidePerGlyphSide;
  const double scale = 1 / side;
  const Vec2 origin = ((Vec2{side, side} - size) * 0.5 - bounds.low) * scale;
  return {scale,
          origin,
          {bounds.low * scale + origin, bounds.high * scale + origin},
          outline.xZone,
          outline.yZone};
}

}  // namespace lirra
