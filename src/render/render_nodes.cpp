#include "render/render_nodes.h"

#include "player/display/display.h"
#include "player/player.h"
#include "render/raster/raster_context.h"

namespace lirra {

RenderNodes::RenderNodes(const Display& display, RasterContext& target, Strokes strokesWanted)
    : context(target),
      settings{.version = display.player.CurrentContentVersion(),
               .factor = target.Factor(),
               .vectorOutput = display.vectorOutput},
      strokes(strokesWanted) {}

RasterFill& RenderNodes::NewSolidFill(Rgba8 color) {
  RasterFill& fill = NewFill();
  fill.SetColor(color);
  return fill;
}

RasterFill& RenderNodes::NewGlyphRunFill(bool subPixel) {
  RasterFill& fill = NewSolidFill({255, 255, 255, 255});
  fill.SetKind(subPixel ? FillKind::GlyphRun : FillKind::GlyphRunPlain);
  fill.translucent = true;
  return fill;
}

RasterFill& RenderNodes::ClipFill() {
  if (!clipFill) {
    clipFill = &AddFill(fills, &context);
    clipFill->SetKind(FillKind::Clip);
    clipFill->translucent = true;
  }
  return *clipFill;
}

void RenderNodes::AddRectEdges(const Rect& rect, const Matrix& matrix, RasterFill& fill) {
  EdgeBuilder builder(edges, settings);
  builder.SetFills(&fill, nullptr, EdgeRule::NonZero);
  ForEachRectSide(rect, matrix, [&](const Curve& side) { builder.AddCurve(side); });
}

// An edge between two fills lies inside their union.
void RenderNodes::InsertAsClip(RasterContext& pass, RasterFill& clip) {
  maskFill = &clip;
  for (RasterEdge edge : edges) {
    if (edge.fill1) continue;
    edge.fill0 = &clip;
    edge.rule = EdgeRule::NonZero;
    pass.InsertEdges({&edge, 1});
  }
}

void RenderNodes::PrepareFills() {
  for (const auto& fill : fills) fill->Prepare();
}

}  // namespace lirra
