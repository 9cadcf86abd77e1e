// The state that few display objects need. They all share one read-only default record until a setter
// stores something else, which keeps the common object at one small allocation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/geometry/rect.h"
#include "foundation/memory.h"
#include "render/raster/blend_mode.h"
#include "render/raster/color_transform.h"

namespace lirra {

class BitmapBuffer;
class CachedSurface;
class DisplayObject;
class DrawingShape;
class TextRenderSettings;
class TextSelection;
class VideoDecoder;
class VideoSource;

enum class FocusRectSetting : uint8_t { Off, On, FollowPlayer };

struct DisplayObjectExt : Pooled {
  static constexpr int kNoTabIndex = -1;
  static constexpr uint16_t kNoVideoFrame = 0xFFFF;
  static const DisplayObjectExt kDefault;

  DisplayObjectExt();
  ~DisplayObjectExt();

  // The mask of a masked object, and the masked object of a mask. Removing either end clears both, so the
  // link need not keep anything alive.
  DisplayObject* maskLink = nullptr;
  std::unique_ptr<BitmapBuffer> image;  // A video's frame.
  std::unique_ptr<TextRenderSettings> textRenderSettings;
  std::optional<std::string> dropTarget;
  std::unique_ptr<TextSelection> textSelection;
  std::unique_ptr<CachedSurface> cachedSurface;
  std::unique_ptr<DrawingShape> drawingShape;
  std::shared_ptr<VideoDecoder> videoDecoder;
  VideoSource* videoSource = nullptr;  // The attached camera or stream, which sets and clears it.
  ColorTransform colorTransform;
  Rect scale9Grid = Rect::Empty();  // In local twips.
  int tabIndex = kNoTabIndex;
  uint16_t videoFrame = 0;  // The frame whose pixels the image holds.
  uint16_t clipDepth = 0;   // A clip layer clips its following siblings up to this depth.
  uint16_t ratio = 0;       // A morph shape's ratio, or the frame that a video is to show.
  BlendMode blendMode = BlendMode::Normal;
  FocusRectSetting focusRect = FocusRectSetting::FollowPlayer;
};

}  // namespace lirra
