#include "player/view/stage_matrix.h"

#include <algorithm>
#include <utility>

namespace lirra {
namespace {

Rect WindowInSubPixels(const StageFit& fit) {
  Rect window = fit.window;
  if (window.IsEmpty() || window.Width() == 0 || window.Height() == 0) {
    const Rect& movie = fit.movie;
    window = {movie.xmin / kTwipsPerPixel, movie.xmax / kTwipsPerPixel, movie.ymin / kTwipsPerPixel,
              movie.ymax / kTwipsPerPixel};
  }
  return {window.xmin * fit.factor, window.xmax * fit.factor, window.ymin * fit.factor,
          window.ymax * fit.factor};
}

template <typename Number>
std::pair<Number, Number> ScalesForMode(ScaleMode mode, Number x, Number y, Number actualSize) {
  switch (mode) {
    case ScaleMode::ShowAll: return {std::min(x, y), std::min(x, y)};
    case ScaleMode::NoBorder: return {std::max(x, y), std::max(x, y)};
    case ScaleMode::NoScale: return {actualSize, actualSize};
    case ScaleMode::ExactFit: break;
  }
  return {x, y};
}

Point AnchorOf(const Rect& rect, StageAlignment alignment) {
  const Point center = Point::Midpoint({rect.xmin, rect.ymin}, {rect.xmax, rect.ymax});
  return {alignment.left    ? rect.xmin
          : alignment.right ? rect.xmax
                            : center.x,
          alignment.top      ? rect.ymin
          : alignment.bottom ? rect.ymax
                             : center.y};
}

}  // namespace

Matrix StageFit::Scale() const {
  const auto side = [](int32_t length) { return std::max(length, 16); };
  const Rect target = WindowInSubPixels(*this);
  const Point to{side(target.Width()), side(target.Height())};
  const Point from{side(movie.Width()), side(movie.Height())};
  if (Matrix::UsesFloat(version)) {
    const auto [x, y] = ScalesForMode<double>(mode, double(to.x) / from.x, double(to.y) / from.y,
                                              factor * 0.05f * pixelRatio);
    return Matrix::ScaleFloat(x, y);
  }
  const auto [x, y] = ScalesForMode(mode, Fixed::Div(to.x, from.x), Fixed::Div(to.y, from.y),
                                    TruncateToInt32(factor * Fixed::kOne * pixelRatio) / kTwipsPerPixel);
  return Matrix::ScaleFixed(x, y);
}

Matrix StageFit::Aligned(StageAlignment alignment) const {
  Matrix matrix = Scale();
  const Point anchor = AnchorOf(movie, alignment);
  const Point scaled = matrix.isFloat ? Point{TruncateToInt32(anchor.x * matrix.GetA()),
                                              TruncateToInt32(anchor.y * matrix.GetD())}
                                      : matrix.TransformVector(anchor);
  const Point shift = AnchorOf(WindowInSubPixels(*this), alignment) - scaled;
  // Whole pixels only, so that the sub-pixels of one pixel stay together.
  matrix.tx = shift.x & -factor;
  matrix.ty = shift.y & -factor;
  return matrix;
}

}  // namespace lirra
