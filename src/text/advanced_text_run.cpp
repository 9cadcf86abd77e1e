#include "text/advanced_text_run.h"

#include <cmath>

#include "foundation/pixels/dib_bitmap.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "render/display_object.h"
#include "render/raster/raster_context.h"
#include "render/render_nodes.h"
#include "text/advanced/font_cutoffs.h"
#include "text/advanced/glyph_run_images.h"
#include "text/advanced/text_render_state.h"
#include "text/glyphs/antialias_table.h"
#include "text/text_field.h"
#include "text/text_render.h"
#include "text/text_render_settings.h"

namespace lirra {
namespace {

// Fitting and soft edges may put ink outside the text's own bounds.
constexpr int32_t kGlyphFillMargin = 3 * kTwipsPerPixel;

double RotationOf(const Matrix& matrix) {
  return matrix.GetB() == 0 && matrix.GetA() > 0 ? 0 : -std::atan2(matrix.GetB(), matrix.GetA());
}

// The factor is a little too large, and decides which angles count as right ones.
bool IsQuarterTurns(double rotation) {
  constexpr double kDegreesPerRadian = 57.306590257879655;
  return RoundToInt32(rotation * kDegreesPerRadian) % 90 == 0;
}

double SnapToSteps(double position, int stepsPerPixel) {
  return std::nearbyint(position * stepsPerPixel) / stepsPerPixel;
}

// Few distinct fractions mean few images of each glyph.
Vec2 SnapPen(Vec2 pen, GridFit gridFit) {
  return {SnapToSteps(pen.x + 0.5, gridFit == GridFit::Pixel ? 8 : 4),
          SnapToSteps(pen.y, gridFit == GridFit::None ? 4 : 1)};
}

}  // namespace

void AdvancedTextRun::Setup(RenderNodes& nodes, const Matrix* objectToDevice) {
  Rect bounds = field_ ? field_->UpdateAutoSize() : object_.LocalBounds(true);
  bounds.Outset(kGlyphFillMargin);
  bounds = Rect::TransformBounds(objectToDevice ? *objectToDevice : toDevice_, bounds);

  // Colored fringes need an opaque ground, and stripes that run along the glyph's stems.
  PlatformSettings& settings = object_.GetPlayer().settings;
  const DibBitmap* target = nodes.context.Target();
  subPixel_ = settings.subPixelText && target && target->Format() != PixelFormat::Argb32 &&
              RotationOf(toDevice_) == 0;

  RasterFill& fill = nodes.NewGlyphRunFill(subPixel_);
  nodes.AddRectEdges(bounds, Matrix(), fill);
  auto images =
      std::make_shared<GlyphRunImages>(settings.TextState(), fill, nodes.context.ScaleRectDown(bounds));
  images_ = images;
  fill.GlyphRuns().SetImageSource(std::move(images));
}

double AdvancedTextRun::SizeFactor() const {
  return Vec2{toDevice_.GetC(), toDevice_.GetD()}.Length() * kTwipsPerPixel /
         object_.TargetRasterContext().Factor();
}

GridFit AdvancedTextRun::GetGridFit() const { return object_.GetTextRenderSettings().GridFitInForce(); }

GlyphRenderParameters AdvancedTextRun::ParametersFor(const PlacedGlyph& glyph) const {
  constexpr double kNegligibleRotation = 0.001;
  constexpr int kSizeStepsPerPixel = 4;
  const GridFit gridFit = GetGridFit();
  double rotation = RotationOf(toDevice_);
  if (gridFit != GridFit::None && std::abs(rotation) < kNegligibleRotation) rotation = 0;

  const double perSubPixel = 1.0 / object_.TargetRasterContext().Factor();
  const PointF onDevice = MatrixF::FromMatrix(toDevice_).TransformPoint(glyph.position);
  Vec2 pen = Vec2{onDevice.x, onDevice.y} * perSubPixel;
  if (IsQuarterTurns(rotation)) pen = SnapPen(pen, gridFit);
  return {.position = {pen.x, -pen.y},
          .size = SnapToSteps(static_cast<double>(glyph.size) / kTwipsPerPixel, kSizeStepsPerPixel),
          .scale = {Vec2{toDevice_.GetA(), toDevice_.GetB()}.Length() * kTwipsPerPixel * perSubPixel,
                    SizeFactor()},
          .rotation = rotation,
          .subPixel = subPixel_,
          .gridFit = gridFit};
}

std::optional<GlyphRecipe> AdvancedTextRun::Place(const PlacedGlyph& glyph) {
  constexpr double kSmallestFineSize = 28;
  const Movie* level = TextRender::LevelMovieOf(object_);
  if (!level) return std::nullopt;
  const GlyphRenderParameters parameters = ParametersFor(glyph);
  const FieldDetail detail{level->textRenderer.maxLevel,
                           parameters.size * parameters.scale.y >= kSmallestFineSize};
  const FontGlyph source{glyph.font.shared_from_this(), glyph.code, glyph.index};
  const auto field = object_.GetPlayer().settings.TextState().FindOrBuildField(source, detail);
  const std::optional<GlyphPlacement> placement =
      field ? GlyphPlacement::Compute(field->Frame(), parameters) : std::nullopt;
  if (!placement) return std::nullopt;
  lastFit_ = placement->fit;
  return GlyphRecipe{source, detail, parameters, *placement};
}

GlyphCutoffs AdvancedTextRun::CutoffsFor(const PlacedGlyph& glyph) const {
  const auto size = static_cast<float>(glyph.size * SizeFactor() / kTwipsPerPixel);
  const TextRenderSettings& settings = object_.GetTextRenderSettings();
  const GlyphCutoffs cutoffs =
      FontCutoffs(*glyph.font.As<FontCharacter>(), object_, size, ShadeOf(glyph.color));
  return AdjustCutoffs(cutoffs, size, settings.thickness, settings.sharpness);
}

void AdvancedTextRun::MeasureGlyph(const PlacedGlyph& glyph) { Place(glyph); }

void AdvancedTextRun::RenderGlyph(const PlacedGlyph& glyph) {
  std::optional<GlyphRecipe> recipe = Place(glyph);
  const std::shared_ptr<GlyphRunImages> images = images_.lock();
  if (recipe && images) images->Add(std::move(*recipe), glyph.color, CutoffsFor(glyph));
}

}  // namespace lirra
