// A field's text in the fonts of its movie, measured in twips and drawn as shapes or as the images of the
// advanced renderer. A character that the font lacks takes no room and is not drawn.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/geometry/matrix.h"
#include "text/fonts/embedded_font.h"
#include "text/fonts/field_shapes.h"
#include "text/fonts/text_backend.h"
#include "text/format/text_format.h"

namespace lirra {

class EmbeddedText final : public TextBackend {
 public:
  EmbeddedText(TextField& field, const ColorTransform& colors)
      : shapes(field, colors), field_(field), colors_(colors) {}

  void End() override;

  void SelectFormat(const TextFormat& format) override;
  FontMetrics Metrics() const override;
  double MeasureRun(std::span<const TextChar> run, char16_t following, AdvancedTextRun* advanced) override;

  void DrawRun(double x, int32_t baseline, std::span<const TextChar> run, Rgba8 color,
               AdvancedTextRun* advanced) override;
  void DrawLine(Point from, Point to, Rgba8 color, TextLayer layer) override {
    shapes.AddLine(from, to, color, layer);
  }
  void FillArea(const Rect& area, Rgba8 color) override { shapes.AddArea(area, color); }
  void DrawBorder(const Rect& box, Rgba8 color) override { shapes.AddBorder(box, color); }
  void ClipRect(const Rect& area) override { shapes.SetClip(area); }

  FieldShapes shapes;

 private:
  struct Glyph {
    char16_t code;
    uint32_t index;
    int32_t advance;  // In font units, with its kerning.
  };

  template <typename Visit>
  void ForEachGlyph(std::span<const TextChar> run, char16_t following, Visit visit) const;
  int32_t ToTwips(int32_t fontUnits) const;
  double ToExactTwips(int32_t fontUnits) const;
  int64_t ShapeAdvance(const Glyph& glyph) const;
  double MeasureImages(std::span<const TextChar> run, char16_t following, AdvancedTextRun& advanced) const;
  Matrix GlyphScale() const;
  void DrawShapes(Point pen, std::span<const TextChar> run, Rgba8 color);
  void DrawImages(Point pen, std::span<const TextChar> run, Rgba8 color, AdvancedTextRun& advanced) const;

  TextField& field_;
  const ColorTransform& colors_;

  // The selected font. Movies come and go, so each outermost scope looks it up again.
  std::optional<std::string> fontName_;
  TextStyle style_;
  std::shared_ptr<CharacterRecord> record_;
  std::optional<EmbeddedFont> font_;
  int32_t size_ = 0;
  int32_t spacing_ = 0;
  bool kerns_ = false;
  bool wholePixels_ = false;
};

}  // namespace lirra
