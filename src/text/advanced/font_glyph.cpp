#include "text/advanced/font_glyph.h"

#include <utility>

#include "player/movie/character_record.h"
#include "render/shapes/shape_parser.h"
#include "render/static_text/font.h"

namespace lirra {
namespace {

GlyphZones ZonesOfGlyph(const FontGlyph& glyph) {
  const auto& zones = glyph.font->As<FontCharacter>()->zones;
  const auto found = zones.find(glyph.code);
  return found == zones.end() ? GlyphZones() : found->second;
}

// The first word holds both positions and the second both sizes, x in the low half.
std::optional<AlignmentZone> DecodeZone(const GlyphZones& zones, int axis) {
  if ((zones.mask >> axis & 1) == 0) return std::nullopt;
  const auto half = [axis](uint32_t word) {
    return AlignmentZone::DecodeFloat16(static_cast<uint16_t>(word >> 16 * axis));
  };
  return AlignmentZone{half(zones.first), half(zones.second)};
}

}  // namespace

// Zones are part of it because their tag may arrive after the font has been drawn.
FontGlyph::Identity FontGlyph::Identify() const {
  static uint32_t lastCacheId = 0;
  uint32_t& cacheId = font->As<FontCharacter>()->cacheId;
  if (cacheId == 0) cacheId = ++lastCacheId;
  const GlyphZones zones = ZonesOfGlyph(*this);
  return {cacheId, index << 8 | zones.mask, zones.first, zones.second};
}

GlyphOutline FontGlyph::ExtractOutline() const {
  const GlyphZones zones = ZonesOfGlyph(*this);
  GlyphOutline outline{{}, DecodeZone(zones, 0), DecodeZone(zones, 1)};
  const double scale = GlyphOutline::kUnitsPerEm / Font::UnitsPerEm(*font);
  const auto upright = [scale](Point point) { return Vec2{point.x * scale, point.y * -scale}; };

  ShapeParser parser(Font::GlyphOutline(*font, index), Matrix());
  parser.ReadIndexBits();
  std::optional<Point> contourStart;
  bool moved = true;
  while (outline.nodes.size() <= GlyphOutline::kMaxNodes) {
    const std::optional<ShapeRecord> record = parser.NextRecord();
    if (!record || record->hasNewStyles) break;
    moved = moved || record->moves;
    if (!record->isEdge) continue;
    const Curve& edge = parser.Edge().plain;
    if (std::exchange(moved, false) && contourStart != edge.anchor0) {
      contourStart = edge.anchor0;
      outline.nodes.push_back({OutlineNode::Kind::Move, upright(edge.anchor0)});
    }
    outline.nodes.push_back({edge.isLine ? OutlineNode::Kind::Line : OutlineNode::Kind::Curve,
                             upright(edge.anchor1), upright(edge.control)});
  }
  return outline;
}

}  // namespace lirra
