#include <utility>

#include "player/display/display.h"
#include "player/player.h"
#include "player/view/stage_matrix.h"
#include "render/render_surface.h"

namespace lirra {

void Display::SetViewTransform(const Rect& movie, const Rect& window, QualityLevel quality, ScaleMode mode,
                               StageAlignment alignment) {
  const StageFit fit{
      movie, window, AntiAliasingFactor(quality), mode, player.MatrixVersion(), player.view.pixelRatio};
  InstallStageMatrix(fit.Aligned(alignment), fit.factor);
}

void Display::ComputeViewMatrix(const DisplayObject& target, const Rect& area, const Rect& page,
                                QualityLevel quality) {
  const StageFit fit{area, page, AntiAliasingFactor(quality), ScaleMode::ShowAll, player.MatrixVersion()};
  Matrix toStage = Matrix::Identity(fit.version);
  toStage.tx = area.xmin;
  toStage.ty = area.ymin;
  for (const DisplayObject* link = &target; link; link = link->Parent())
    toStage = Matrix::Concat(toStage, link->matrix);
  InstallStageMatrix(Matrix::Concat(Matrix::Invert(toStage, fit.version), fit.Scale()), fit.factor);
}

void Display::InstallStageMatrix(const Matrix& matrix, int factor) {
  const bool smooth = factor != 1 && !bitmapSwitches.noSmoothing;
  Matrix& installed = rootState.matrix;
  if (installed.isFloat && !matrix.isFloat) {
    // Until its header arrives a movie counts as new, and one float matrix turns all below it into floats.
    root->matrix.ToFixed();
    for (DisplayObject* level = root->FirstChild(); level; level = level->NextSibling())
      level->matrix.ToFixed();
  }
  installed = matrix.isFloat ? installed.AsFloat() : installed.AsFixed();
  if (installed == matrix && raster->Factor() == factor && raster->smoothBitmaps == smooth &&
      raster->bestQuality == bitmapSwitches.best) {
    return;
  }
  installed = matrix;
  raster->SetFactor(factor);
  raster->ditherMode = factor == 1 ? DitherMode::Ordered : DitherMode::ErrorDiffusion;
  raster->smoothBitmaps = smooth;
  raster->bestQuality = bitmapSwitches.best;
  RefreshSurface();
}

Matrix Display::GetDeviceMatrix() const { return raster->ScaleMatrix(rootState.matrix); }

StageScale Display::GetScale() const {
  const Matrix device = GetDeviceMatrix();
  const StageScale scale{device.GetA() * kTwipsPerPixel, device.GetD() * kTwipsPerPixel};
  // Bitmap data has pixels of its own, whatever the window's zoom.
  const auto nearOne = [](double value) { return value >= 0.9999 && value <= 1.0001; };
  if (drawingIntoBitmapData && !(nearOne(scale.x) && nearOne(scale.y))) return {};
  return scale;
}

RasterContext* Display::SwapRasterContext(RasterContext* context) { return std::exchange(raster, context); }

}  // namespace lirra
