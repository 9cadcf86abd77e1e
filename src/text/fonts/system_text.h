// A field's text in the fonts of the machine, measured in pixels and drawn straight into a bitmap, or
// printed as outlines.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/fonts/font_request.h"
#include "text/fonts/text_backend.h"
#include "text/fonts/text_canvas.h"
#include "text/format/text_format.h"

namespace lirra {

class PrintDoc;
class SystemFont;

class SystemText final : public TextBackend {
 public:
  SystemText(const TextField& field, const ColorTransform& colors) : field_(field), colors_(colors) {}

  // Without one, nothing is drawn.
  void SetTarget(BitmapDcScope* target);
  void End() override { SetTarget(nullptr); }

  void SelectFormat(const TextFormat& format) override;
  FontMetrics Metrics() const override;
  double MeasureRun(std::span<const TextChar> run, char16_t following, AdvancedTextRun* advanced) override;

  void DrawRun(double x, int32_t baseline, std::span<const TextChar> run, Rgba8 color,
               AdvancedTextRun* advanced) override;
  void DrawLine(Point from, Point to, Rgba8 color, TextLayer layer) override;
  void FillArea(const Rect& area, Rgba8 color) override;
  void DrawBorder(const Rect& box, Rgba8 color) override;
  void ClipRect(const Rect& area) override;

 private:
  int PixelHeightOf(const TextFormat& format) const;
  FontLanguage LanguageOf(const TextFormat& format) const;
  // Valid until the next call.
  std::u16string_view UnitsOf(std::span<const TextChar> run);
  TextCanvas Canvas(Rgba8 color) const;

  const TextField& field_;
  const ColorTransform& colors_;
  DibBitmap* bitmap_ = nullptr;
  PrintDoc* page_ = nullptr;
  Rect clip_;

  // The selected font and what it was chosen by. It stays from one scope to the next.
  std::shared_ptr<SystemFont> font_;
  std::string fontName_;
  TextStyle style_;
  int pixelHeight_ = 0;
  int32_t spacing_ = 0;
  std::u16string units_;
};

}  // namespace lirra
