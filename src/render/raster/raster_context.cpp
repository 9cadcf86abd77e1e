#include "render/raster/raster_context.h"

#include <algorithm>
#include <array>

#include "foundation/pixels/dib_bitmap.h"
#include "render/raster/blend_stack.h"
#include "render/raster/gradient_ramp_cache.h"
#include "render/raster/paint/fill_source.h"
#include "render/raster/scan/edge_table.h"
#include "render/raster/scan/scan_converter.h"

namespace lirra {

RasterContext::RasterContext() : edges_(std::make_unique<EdgeTable>()) {}

RasterContext::~RasterContext() = default;

void RasterContext::SetPlayerServices(std::function<int()> contentVersion, GradientRampCache* ramps) {
  contentVersion_ = std::move(contentVersion);
  ramps_ = ramps;
}

int RasterContext::ContentVersion() const { return contentVersion_ ? contentVersion_() : 8; }

std::shared_ptr<const GradientRamp> RasterContext::AcquireRamp(const GradientStops& stops,
                                                               GradientInterpolation interpolation) const {
  if (ramps_) return ramps_->Acquire(stops, interpolation);
  return std::make_shared<GradientRamp>(GradientRamp::Build(stops, interpolation));
}

void RasterContext::Attach(DibBitmap& target, const Rect* clip, int factor) {
  if (factor != 0) SetFactor(factor);
  target_ = &target;
  attachedShift_ = factorShift_;
  attachedVersion_ = ContentVersion();
  pixelClip_ = clip ? Rect::Intersect(target.Bounds(), *clip) : target.Bounds();
  subPixelClip_ = ScaleRectUp(pixelClip_);
  passFills_.clear();
  BeginPass();
}

void RasterContext::Detach() {
  target_ = nullptr;
  pixelClip_ = subPixelClip_ = {};
  BeginPass();
}

void RasterContext::BeginPass() {
  edges_->Reset(subPixelClip_);
  sequence_ = 0;
  edgesPending_ = false;
  paintsOnOneThread_ = false;
}

size_t RasterContext::InsertEdges(std::span<const RasterEdge> edges) {
  edgesPending_ = true;
  return edges_->Insert(edges);
}

template <typename Fills>
void RasterContext::AddObject(std::span<const RasterEdge> edges, const Fills& fills, const RasterFill* clip,
                              BlendStack* stack) {
  if (stack && stack->IsEmpty()) stack = nullptr;
  // Even an invisible container starts a group, for the sake of its children.
  StampLayer(stack);
  const auto isInvisible = [](const auto& fill) {
    return fill->Kind() == FillKind::Solid && AlphaOf(fill->color) == 0;
  };
  if (!fills.empty() && std::all_of(fills.begin(), fills.end(), isInvisible)) return;
  InsertEdges(edges);

  std::shared_ptr<const BlendStack> sharedStack;
  if (stack && !fills.empty()) {
    if (stack->Innermost().mode != BlendMode::Normal) stack->Push(BlendMode::Normal);
    sharedStack = std::make_shared<BlendStack>(*stack);
  }
  for (const auto& fill : fills) {
    fill->pass.layer = uint64_t{sequence_} << 32 | fill->order;
    fill->pass.clip = clip;
    fill->pass.blendStack = sharedStack;
    // It may have been built for a hit test before there was anything to draw into.
    if (fill->context == this) fill->Prepare();
    paintsOnOneThread_ |=
        fill->IsGlyphRun() || (fill->Source() && target_ && !fill->Source()->ServesManyThreads(*target_));
  }
}

void RasterContext::AddEdges(std::span<const RasterEdge> edges, const FillList& fills, const RasterFill* clip,
                             BlendStack* stack) {
  AddObject(edges, fills, clip, stack);
}

void RasterContext::AddEdges(std::span<const RasterEdge> edges, RasterFill& fill, const RasterFill* clip,
                             BlendStack* stack) {
  AddObject(edges, std::array{&fill}, clip, stack);
}

void RasterContext::StampLayer(BlendStack* stack) {
  ++sequence_;
  if (stack && !stack->IsEmpty()) stack->Innermost().layerId = sequence_;
}

void RasterContext::Paint() {
  if (!target_ || edges_->IsEmpty()) return;
  edges_->Seal();
  RasterTarget target(*target_, {ditherMode, solidColorMode, targetValid});
  ScanConverter(*edges_, target,
                {.painting = {.clip = subPixelClip_,
                              .factorShift = attachedShift_,
                              .version = attachedVersion_,
                              .alphaTarget = alphaTarget},
                 .threads = paintsOnOneThread_ ? 1 : paintThreads,
                 .bandRows = paintBandRows})
      .Run();
}

void RasterContext::Flush() {
  if (!edgesPending_) return;
  Paint();
  BeginPass();
  targetValid = true;
}

Matrix RasterContext::ScaleMatrix(const Matrix& matrix) const {
  if (factorShift_ == 0) return matrix;
  const int32_t scale = Fixed::kOne >> factorShift_;
  const Matrix shrink = Matrix::ScaleFixed(scale, scale);
  return Matrix::Concat(matrix, Matrix::UsesFloat(ContentVersion()) ? shrink.AsFloat() : shrink);
}

Rect RasterContext::ScaleRectDown(const Rect& rect) const {
  if (rect.IsEmpty()) return rect;
  return {rect.xmin >> factorShift_, rect.xmax >> factorShift_, rect.ymin >> factorShift_,
          rect.ymax >> factorShift_};
}

Rect RasterContext::ScaleRectUp(Rect rect) const {
  rect.Scale(Factor());
  return rect;
}

}  // namespace lirra
