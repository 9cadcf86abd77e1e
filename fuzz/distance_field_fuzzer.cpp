// Builds, places and rasterizes a glyph of arbitrary contours. Coordinates are single bytes, so that points
// often coincide and curves fold flat.

#include <cstdint>
#include <cstdlib>

#include "text/glyphs/distance_field_glyph.h"
#include "text/glyphs/glyph_image.h"
#include "text/glyphs/glyph_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lirra;
  const uint8_t* const end = data + size;
  const auto next = [&] { return data < end ? *data++ : uint8_t{0}; };
  const auto point = [&] { return Vec2{next() * 4.0, next() * 4.0}; };
  const auto zoneNumber = [&] { return AlignmentZone::DecodeFloat16(static_cast<uint16_t>(next() << 8)); };

  const int level = next() % 8;
  const GlyphRenderParameters parameters{point() * 0.1,    next() / 8.0,    {next() / 64.0, 1},
                                         next() % 8 * 0.5, next() % 2 == 1, static_cast<GridFit>(next() % 4)};
  const GlyphCutoffs cutoffs{zoneNumber(), zoneNumber()};
  GlyphOutline outline{
      {}, AlignmentZone{zoneNumber(), zoneNumber()}, AlignmentZone{zoneNumber(), zoneNumber()}};
  outline.nodes.push_back({OutlineNode::Kind::Move, point()});
  while (data < end) outline.nodes.push_back({static_cast<OutlineNode::Kind>(next() % 3), point(), point()});

  const auto field = DistanceFieldGlyph::Build(outline, level);
  if (!field) return 0;
  if (!std::isfinite(field->Distance(field->Frame().box.low))) std::abort();
  const auto placement = GlyphPlacement::Compute(field->Frame(), parameters);
  if (placement && GlyphImage::ByteSize(*placement) < 1 << 16)
    GlyphImage::Rasterize(*field, *placement, cutoffs);
  return 0;
}
