// One of the two ways in which a DeviceText measures and draws. The operations are those of DeviceText.
#pragma once

#include "foundation/memory.h"
#include "text/device_text.h"

namespace lirra {

class TextBackend : public Pooled {
 public:
  virtual ~TextBackend() = default;

  // The outermost scope ends: whatever was borrowed for it must be let go.
  virtual void End() = 0;

  virtual void SelectFormat(const TextFormat& format) = 0;
  virtual FontMetrics Metrics() const = 0;
  virtual double MeasureRun(std::span<const TextChar> run, char16_t following, AdvancedTextRun* advanced) = 0;

  virtual void DrawRun(double x, int32_t baseline, std::span<const TextChar> run, Rgba8 color,
                       AdvancedTextRun* advanced) = 0;
  virtual void DrawLine(Point from, Point to, Rgba8 color, TextLayer layer) = 0;
  virtual void FillArea(const Rect& area, Rgba8 color) = 0;
  virtual void DrawBorder(const Rect& box, Rgba8 color) = 0;
  virtual void ClipRect(const Rect& area) = 0;
};

}  // namespace lirra
