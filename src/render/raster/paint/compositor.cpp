#include "render/raster/paint/compositor.h"

#include <algorithm>

#include "render/raster/blend_stack.h"
#include "render/raster/color_transform_table.h"
#include "render/raster/compositing.h"
#include "render/raster/glyph_run_list.h"
#include "render/raster/paint/fill_source.h"
#include "render/raster/raster_fill.h"
#include "render/raster/target/raster_target.h"

namespace lirra {
namespace {

constexpr int kOutsideAllLayers = -1;

FillStack WithoutBottom(FillStack fills) { return fills.first(fills.size() - 1); }

bool IsInGroup(const RasterFill& fill, int entry, uint32_t layerId) {
  const BlendStack* stack = fill.pass.blendStack.get();
  return stack && entry < stack->Count() && (*stack)[entry].layerId == layerId;
}

// The stack's count when every further entry is normal.
int NextBlendingEntry(const BlendStack& stack, int depth) {
  int entry = depth + 1;
  while (entry < stack.Count() && stack[entry].mode == BlendMode::Normal) ++entry;
  return entry;
}

bool NeedsTargetAlpha(const BlendStack& stack) {
  for (int i = 0; i < stack.Count(); ++i) {
    if (stack[i].mode == BlendMode::Alpha || stack[i].mode == BlendMode::Erase) return true;
  }
  return false;
}

bool AllPlain(FillStack fills) {
  for (const RasterFill* fill : fills) {
    if (fill->Source() || fill->IsGlyphRun() || fill->pass.blendStack) return false;
  }
  return true;
}

// Plain colours over a gradient, whose pixels mostly agree with their neighbours.
void PlainColorsOver(FillStack fills, Pixel* pixels, int count) {
  const auto paint = [&](Pixel below) {
    WidePixel color = Widen(below);
    for (size_t i = fills.size(); i-- > 0;) color = WideOver(fills[i]->pass.wideColor, color);
    return Narrow(color);
  };
  Pixel below = pixels[0];
  Pixel above = paint(below);
  for (int i = 0; i < count; ++i) {
    if (pixels[i] != below) above = paint(below = pixels[i]);
    pixels[i] = above;
  }
}

}  // namespace

void Compositor::PaintStack(FillStack fills, int from, int to) {
  const RasterFill& top = *fills.front();
  if (!top.pass.opaque) {
    ForEachSpan(from, to, [&](int x, int count) { CompositeSpan(fills, {x, count, false}); });
  } else if (const FillSource* source = top.Source()) {
    ForEachSpan(from, to, [&](int x, int count) { source->PaintDirect(target_, x, count); });
  } else {
    target_.FillSolid(from, to - from, top.color);
  }
}

void Compositor::CompositeSpan(FillStack fills, const Patch& patch) {
  RasterFill& bottom = *fills.back();
  Pixel* pixels = bottom.pass.opaque ? target_.WorkArea(patch.x) : target_.Load(patch.x, patch.count);
  if (bottom.pass.opaque && bottom.Source()) {
    Generate(bottom, patch, pixels);
    fills = WithoutBottom(fills);
    if (bottom.Kind() == FillKind::Gradient && !fills.empty() && AllPlain(fills)) {
      PlainColorsOver(fills, pixels, patch.count);
      return target_.Write(patch.x, patch.count, pixels);
    }
  } else if (bottom.pass.opaque) {
    WidePixel color = 0;
    for (; !fills.empty() && !fills.back()->Source() && !fills.back()->pass.layered;
         fills = WithoutBottom(fills)) {
      color = WideOver(fills.back()->pass.wideColor, color);
    }
    FillSpan(Narrow(color), pixels, patch.count);
  }
  CompositeAll(fills, patch, pixels);
  target_.Write(patch.x, patch.count, pixels);
}

WidePixel Compositor::ColorAt(FillStack fills, int x) {
  WidePixel color = 0;
  for (size_t i = fills.size(); i-- > 0;) {
    RasterFill& fill = *fills[i];
    color = WideOver(fill.Source() ? Widen(FillColorAt(fill, x)) : fill.pass.wideColor, color);
  }
  return color;
}

Pixel Compositor::ColorOver(FillStack fills, int x, Pixel backdrop) {
  CompositeAll(fills, {x, 1, true}, &backdrop);
  return backdrop;
}

void Compositor::CompositeAll(FillStack fills, const Patch& patch, Pixel* backdrop) {
  while (!fills.empty()) {
    RasterFill& bottom = *fills.back();
    if (bottom.pass.blendStack) {
      fills = CompositeGroup(fills, patch, backdrop, kOutsideAllLayers);
    } else {
      CompositeFill(bottom, patch, backdrop);
      fills = WithoutBottom(fills);
    }
  }
}

// Takes from the bottom of the stack the fills that share the layer at `depth`, and returns the others. An
// inner layer with several fills here is composited on its own first; a lone fill needs no buffer for that.
FillStack Compositor::CompositeGroup(FillStack fills, const Patch& patch, Pixel* backdrop, int depth) {
  const int groupEntry = std::max(depth, 0);
  const uint32_t groupId = (*fills.back()->pass.blendStack)[groupEntry].layerId;
  while (!fills.empty() && IsInGroup(*fills.back(), groupEntry, groupId)) {
    RasterFill& bottom = *fills.back();
    const BlendStack& stack = *bottom.pass.blendStack;
    const FillStack above = WithoutBottom(fills);
    const int entry = NextBlendingEntry(stack, depth);
    if (depth == kOutsideAllLayers && !alphaTarget_ && NeedsTargetAlpha(stack)) {
      fills = above;
    } else if (entry < stack.Count() && !above.empty() &&
               IsInGroup(*above.back(), entry, stack[entry].layerId)) {
      Pixel layer[kMaxSpan];
      FillSpan(0, layer, patch.count);
      fills = CompositeGroup(fills, patch, layer, entry);
      if (stack[entry].transform) stack[entry].transform->Apply(layer, patch.count);
      BlendSpan(layer, backdrop, patch.count, stack[entry].mode);
    } else {
      BlendFill(bottom, patch, backdrop, entry);
      fills = above;
    }
  }
  return fills;
}

// Sub-pixel glyphs have no one alpha that a blend mode could use.
void Compositor::BlendFill(RasterFill& fill, const Patch& patch, Pixel* backdrop, int entry) {
  const BlendStack& stack = *fill.pass.blendStack;
  if (entry == stack.Count() || fill.Kind() == FillKind::GlyphRun)
    return CompositeFill(fill, patch, backdrop);

  const bool uniform = !fill.Source() && !fill.IsGlyphRun();
  const int distinct = uniform ? 1 : patch.count;
  Pixel colors[kMaxSpan];
  Generate(fill, {patch.x, distinct, patch.onEdge}, colors);
  for (int i = entry; i < stack.Count(); ++i) {
    if (stack[i].transform) stack[i].transform->Apply(colors, distinct);
  }
  if (uniform) FillSpan(colors[0], colors, patch.count);
  BlendSpan(colors, backdrop, patch.count, stack[entry].mode);
}

void Compositor::CompositeFill(RasterFill& fill, const Patch& patch, Pixel* backdrop) {
  if (patch.onEdge && fill.Kind() != FillKind::GlyphRun) {
    *backdrop = AlphaOver(FillColorAt(fill, patch.x), *backdrop);
  } else if (fill.IsGlyphRun()) {
    fill.GlyphRuns().CompositeOver(patch.x, target_.Y(), patch.count, backdrop);
  } else if (fill.Source()) {
    fill.Source()->CompositeOver(patch.x, target_.Y(), patch.count, backdrop);
  } else {
    AlphaOverSolid(fill.color, backdrop, patch.count);
  }
}

void Compositor::Generate(RasterFill& fill, const Patch& patch, Pixel* out) {
  if (patch.onEdge) {
    *out = FillColorAt(fill, patch.x);
  } else if (fill.Source()) {
    fill.Source()->Generate(patch.x, target_.Y(), patch.count, out);
  } else if (fill.IsGlyphRun()) {
    FillSpan(0, out, patch.count);
    CompositeFill(fill, patch, out);
  } else {
    FillSpan(fill.color, out, patch.count);
  }
}

Pixel Compositor::FillColorAt(RasterFill& fill, int x) {
  if (!fill.Source() && !fill.IsGlyphRun()) return fill.color;
  CachedColor& cached = cachedColors_[fill.pass.index];
  const uint64_t position = static_cast<uint64_t>(target_.Y()) << 32 | static_cast<uint32_t>(x);
  if (cached.position == position) return cached.color;
  cached.position = position;
  if (fill.Source()) {
    cached.color = fill.Source()->ColorAt(x, target_.Y()) | (fill.pass.opaque ? kOpaqueAlpha : 0);
  } else {
    Generate(fill, {x, 1, false}, &cached.color);
  }
  return cached.color;
}

}  // namespace lirra
