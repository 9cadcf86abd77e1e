// How the root movie is fitted into the window and how finely it is drawn: everything that, with the
// window's size, decides the stage matrix.
#pragma once

#include <cstdint>

#include "foundation/geometry/rect.h"

namespace lirra {

enum class QualityLevel : uint8_t { Low, Medium, High };

// Sub-pixels to a window pixel, along each axis.
constexpr int AntiAliasingFactor(QualityLevel quality) { return 1 << static_cast<int>(quality); }

enum class ScaleMode : uint8_t { ShowAll, NoBorder, ExactFit, NoScale };

// The window edges that the movie keeps to. With neither of a pair it is centered; left and top win over
// right and bottom.
struct StageAlignment {
  bool left = false;
  bool right = false;
  bool top = false;
  bool bottom = false;

  bool operator==(const StageAlignment&) const = default;
};

struct ViewState {
  QualityLevel quality = QualityLevel::High;
  bool automaticQuality = false;
  bool best = false;
  ScaleMode scaleMode = ScaleMode::ShowAll;
  StageAlignment alignment;
  Rect zoomRect = Rect::Empty();  // In twips; empty while the whole movie shows.
  int stageWidth = 0;             // The size last reported to scripts, in pixels.
  int stageHeight = 0;
  double pixelRatio = 1;  // Window pixels to one pixel of a movie at its actual size, on a scaled display.
  bool showMenu = true;
  bool showRedrawRegions = false;
};

// What follows a change of the view.
enum class ViewRefresh { Nothing, Repaint, Invalidate };

// 16.16 factors for Player::ZoomAtPoint: they scale the visible area, not the picture.
inline constexpr int32_t kZoomInFactor = 0x8000;
inline constexpr int32_t kZoomOutFactor = 0x20000;

}  // namespace lirra
