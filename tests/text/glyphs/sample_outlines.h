// Outlines with the features that matter to a distance field.
#pragma once

#include <algorithm>
#include <vector>

#include "text/glyphs/glyph_outline.h"

namespace lirra {

inline void AddPolygonContour(GlyphOutline& outline, std::vector<Vec2> points, bool reversed = false) {
  if (reversed) std::ranges::reverse(points);
  outline.nodes.push_back({OutlineNode::Kind::Move, points.back()});
  for (const Vec2 point : points) outline.nodes.push_back({OutlineNode::Kind::Line, point});
}

// A smooth curve through the middles of the polygon's sides.
inline void AddRoundedContour(GlyphOutline& outline, std::vector<Vec2> controls, bool reversed = false) {
  if (reversed) std::ranges::reverse(controls);
  outline.nodes.push_back({OutlineNode::Kind::Move, (controls.back() + controls.front()) * 0.5});
  for (size_t i = 0; i < controls.size(); ++i) {
    outline.nodes.push_back(
        {OutlineNode::Kind::Curve, (controls[i] + controls[(i + 1) % controls.size()]) * 0.5, controls[i]});
  }
}

// An upright bar on the baseline, whose sides are its zones.
inline GlyphOutline BarOutline(double left, double width, double height) {
  GlyphOutline outline;
  AddPolygonContour(outline, {{left, 0}, {left, height}, {left + width, height}, {left + width, 0}});
  const auto ems = [](double length) { return static_cast<float>(length / GlyphOutline::kUnitsPerEm); };
  outline.xZone = {ems(left), ems(width)};
  outline.yZone = {0, ems(height)};
  return outline;
}

}  // namespace lirra
