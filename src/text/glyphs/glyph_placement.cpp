#include "text/glyphs/glyph_placement.h"

namespace lirra {
namespace {

// One axis of the map from the unit square to pixels.
struct FittedAxis {
  double pixelsPerUnit;
  double start;  // Where the square begins.
  double shift;
};

struct FitRule {
  double stepsPerPixel;
  double roundUpFrom;  // Added before a zone's length is cut to whole steps.
};

constexpr FitRule kFitStemToPixels{1, 0.5};
constexpr FitRule kFitStemToThirds{3, 0.5};
// Letters read better a little too tall than too short.
constexpr FitRule kFitHeight{1, 0.8};

// The smallest shift that puts an edge just short of the border between two steps.
double ShiftOntoGrid(double edge, double stepsPerPixel) {
  constexpr double kEdgeFraction = 0.495;
  double shift = kEdgeFraction - (edge - std::floor(edge));
  if (shift <= -0.5) shift += 1;
  if (stepsPerPixel == 1) return shift;
  const double step = 1 / stepsPerPixel;
  return shift < -step / 2 ? shift + step : shift >= step / 2 ? shift - step : shift;
}

// `origin` is the pen's place in the unit square, and `em` the length of an em there.
FittedAxis FitAxis(double pen, double origin, double em, double pixelsPerUnit,
                   const std::optional<AlignmentZone>& zone, FitRule rule) {
  if (!zone) return {pixelsPerUnit, pen - origin * pixelsPerUnit, 0};
  const double length = em * zone->size * pixelsPerUnit;
  const double steps = std::trunc(length * rule.stepsPerPixel + rule.roundUpFrom);
  if (steps != 0) pixelsPerUnit *= steps / rule.stepsPerPixel / length;
  const double shift = ShiftOntoGrid(pen + em * zone->position * pixelsPerUnit, rule.stepsPerPixel);
  return {pixelsPerUnit, pen - origin * pixelsPerUnit + shift, shift};
}

bool FitsIn16Bits(double start, double length) {
  return start > INT16_MIN && length < INT16_MAX && start + length < INT16_MAX;
}

}  // namespace

std::optional<GlyphPlacement> GlyphPlacement::Compute(const GlyphFrame& frame,
                                                      const GlyphRenderParameters& parameters) {
  const bool thirds = parameters.gridFit == GridFit::SubPixel;
  const bool fits = parameters.rotation == 0 && (thirds || parameters.gridFit == GridFit::Pixel);
  // Only the fraction of the position takes part, so that equal fractions give the very same image.
  const Vec2 whole{std::floor(parameters.position.x), std::floor(parameters.position.y)};
  const Vec2 pen = parameters.position - whole;
  const Vec2 natural = parameters.scale * (parameters.size / frame.Em());
  const FittedAxis x =
      FitAxis(pen.x, frame.origin.x, frame.Em(), natural.x, fits ? frame.xZone : std::nullopt,
              thirds ? kFitStemToThirds : kFitStemToPixels);
  const FittedAxis y =
      FitAxis(pen.y, frame.origin.y, frame.Em(), natural.y, fits ? frame.yZone : std::nullopt, kFitHeight);
  if (!(x.pixelsPerUnit > 0 && y.pixelsPerUnit > 0)) return std::nullopt;

  const Vec2 along{std::cos(parameters.rotation), std::sin(parameters.rotation)};
  const Vec2 upward{-along.y, along.x};
  const Vec2 corner = pen + along * (x.start - pen.x) + upward * (y.start - pen.y);
  Box2 square;
  for (const Vec2 unit : {Vec2{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
    square.Add(corner + along * (unit.x * x.pixelsPerUnit) + upward * (unit.y * y.pixelsPerUnit));
  }

  // Samples a third of a pixel to either side need a wider box.
  const double spread = fits && (thirds || parameters.subPixel) ? 1.0 / 3 : 0;
  const Vec2 first{std::floor(square.low.x + 0.5 - spread), std::floor(square.low.y + 0.5)};
  const Vec2 size{std::nearbyint(square.Size().x + 1 + 2 * spread), std::nearbyint(square.Size().y + 1)};
  if (!FitsIn16Bits(whole.x + first.x, size.x) || !FitsIn16Bits(whole.y + first.y, size.y))
    return std::nullopt;

  const auto toUnitSquare = [&](Vec2 pixels) {
    return Vec2{pixels.Dot(along) / x.pixelsPerUnit, pixels.Dot(upward) / y.pixelsPerUnit};
  };
  return GlyphPlacement{.left = static_cast<int32_t>(whole.x + first.x),
                        .bottom = static_cast<int32_t>(whole.y + first.y),
                        .width = static_cast<int32_t>(size.x),
                        .height = static_cast<int32_t>(size.y),
                        .firstSample = toUnitSquare(first - corner),
                        .columnStep = toUnitSquare({1, 0}),
                        .rowStep = toUnitSquare({0, 1}),
                        .unitsPerPixel = 2 / (x.pixelsPerUnit + y.pixelsPerUnit),
                        .subPixel = parameters.subPixel,
                        .fit = {x.pixelsPerUnit / natural.x, x.shift}};
}

}  // namespace lirra
