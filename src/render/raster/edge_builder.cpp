#include "render/raster/edge_builder.h"

#include <algorithm>
#include <cstdlib>

#include "render/raster/fill_records.h"
#include "render/raster/raster_fill.h"

namespace lirra {
namespace {

constexpr int kMaxSplitDepth = 16;
constexpr int64_t kMaxCurveExtent = 256;
// A control point that overshoots by less than this is pulled back instead of being worth a split.
constexpr int64_t kMinOvershoot = 3;

int64_t Gap(int32_t from, int32_t to) { return int64_t{to} - from; }

bool IsNearlyStraight(const Curve& curve) { return curve.Flatness() <= 1; }

}  // namespace

void EdgeBuilder::SetFills(RasterFill* first, RasterFill* second, EdgeRule singleRule) {
  fill0_ = first ? first : second;
  fill1_ = first ? second : nullptr;
  rule_ = fill1_ ? EdgeRule::TwoSided : singleRule;
}

void EdgeBuilder::AddCurve(const Curve& curve) {
  if (!fill0_ || edges_.size() >= kMaxEdges) return;
  const bool upward = !settings_.vectorOutput && curve.anchor1.y < curve.anchor0.y;
  const int direction = upward ? -1 : 1;
  Curve downward = upward ? curve.Reversed() : curve;
  if (!settings_.vectorOutput) {
    if (!curve.isLine && SplitIfUnsteppable(curve, downward)) return;
    if (downward.anchor0.y == downward.anchor1.y) return;
  }
  if (output != EdgeOutput::Edges) AddToBounds(downward);
  if (output == EdgeOutput::PlainBoundsOnly) return;
  if (IsOutOfRange(downward)) return AddOutOfRange(curve, downward, direction);
  Emit(downward, direction, IsNearlyStraight(downward));
}

// True when the curve has been dealt with. Otherwise `downward` is now monotonic in y.
bool EdgeBuilder::SplitIfUnsteppable(const Curve& curve, Curve& downward) {
  const int32_t top = downward.anchor0.y;
  const int32_t bottom = downward.anchor1.y;
  if (Gap(curve.control.y, top) >= kMinOvershoot || Gap(bottom, curve.control.y) >= kMinOvershoot) {
    const int32_t firstArm = curve.anchor0.y - curve.control.y;
    AddPieces(curve.SplitAt(Fixed::Div(firstArm, firstArm + curve.anchor1.y - curve.control.y)));
    return true;
  }
  downward.control.y = std::clamp(downward.control.y, top, bottom);

  // Cutting up what will only be dropped or pressed against the limit could take 2^16 steps for one curve.
  const Rect hull = downward.AnchorBounds();
  if (hull.xmin >= Range() || hull.xmax < -Range() || top >= Range() || bottom < -Range()) return false;

  const bool tooWide =
      settings_.version >= 8 && std::abs(Gap(curve.anchor0.x, curve.anchor1.x)) > kMaxCurveExtent;
  if (Gap(top, bottom) <= kMaxCurveExtent && !tooWide) return false;
  AddPieces(Curve::Make(curve.anchor0, downward.control, curve.anchor1).SplitHalf());
  return true;
}

void EdgeBuilder::AddPieces(const std::pair<Curve, Curve>& pieces) {
  if (splitDepth_ >= kMaxSplitDepth) return;
  ++splitDepth_;
  AddCurve(pieces.first);
  AddCurve(pieces.second);
  --splitDepth_;
}

void EdgeBuilder::AddToBounds(Curve curve) const {
  if (boundsMatrix) {
    for (Point* point : {&curve.anchor0, &curve.control, &curve.anchor1}) {
      *point = boundsMatrix->TransformPoint(*point);
    }
  }
  for (RasterFill* fill : {fill0_, fill1_}) {
    if (!fill || (fill->Kind() != FillKind::Bitmap && fill->Kind() != FillKind::Gradient)) continue;
    Rect& bounds = output == EdgeOutput::PlainBoundsOnly ? fill->Bounds().plain : fill->Bounds().gridMapped;
    bounds = Rect::Union(bounds, curve.Bounds());
  }
}

bool EdgeBuilder::IsOutOfRange(const Curve& curve) const {
  const auto magnitude = [](Point p) { return (p.x ^ (p.x >> 31)) | (p.y ^ (p.y >> 31)); };
  return (magnitude(curve.anchor0) | magnitude(curve.control) | magnitude(curve.anchor1)) >= Range();
}

// What lies to one side becomes a vertical edge at the limit, where it still opens or closes its fill. What
// straddles a limit is halved first, so that the part in view keeps its slope.
void EdgeBuilder::AddOutOfRange(const Curve& curve, Curve downward, int direction) {
  // A printer's outlines must stay closed, so for it nothing is dropped and no point within range moves.
  const int32_t low = settings_.vectorOutput ? -Range() : -(Range() - Range() / 256);
  const int32_t high = -low - 1;
  const Rect hull = downward.AnchorBounds();
  const bool aboveOrBelow = hull.ymax <= low || hull.ymin >= high;
  if (aboveOrBelow && !settings_.vectorOutput) return;
  const bool vertical = aboveOrBelow || hull.xmax <= low || hull.xmin >= high || hull.xmin == hull.xmax;
  if (!vertical && splitDepth_ < kMaxSplitDepth) return AddPieces(curve.SplitHalf());

  const bool isLine = vertical || IsNearlyStraight(downward);
  for (Point* anchor : {&downward.anchor0, &downward.anchor1}) {
    *anchor = {std::clamp(anchor->x, low, high), std::clamp(anchor->y, low, high)};
  }
  downward.control = {(downward.anchor0.x + downward.anchor1.x) / 2,
                      (downward.anchor0.y + downward.anchor1.y) / 2};
  Emit(downward, direction, isLine);
}

void EdgeBuilder::Emit(const Curve& downward, int direction, bool isLine) {
  const auto narrow = [](int32_t coordinate) { return static_cast<int16_t>(coordinate); };
  edges_.push_back({fill0_, fill1_, narrow(downward.anchor0.x), narrow(downward.anchor0.y),
                    narrow(downward.control.x), narrow(downward.control.y), narrow(downward.anchor1.x),
                    narrow(downward.anchor1.y), strokeWidth_, isLine, rule_, static_cast<int8_t>(direction)});
}

}  // namespace lirra
