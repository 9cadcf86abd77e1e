#include "text/fonts/embedded_text.h"

#include "foundation/numbers/int_conversion.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/player.h"
#include "render/raster/pixel.h"
#include "render/raster/raster_context.h"
#include "render/static_text/font.h"
#include "text/advanced_text_run.h"
#include "text/text_field.h"

namespace lirra {
namespace {

// Toward zero for a negative width.
int64_t RoundUpToPixel(int64_t twips) {
  return (twips + kTwipsPerPixel - 1) / kTwipsPerPixel * kTwipsPerPixel;
}

int32_t RoundToMultiple(int32_t value, int32_t step) {
  const int32_t remainder = value % step;
  return value - remainder + (2 * remainder >= step ? step : 0);
}

}  // namespace

void EmbeddedText::End() {
  fontName_.reset();
  font_.reset();
  record_.reset();
  shapes.End();
}

void EmbeddedText::SelectFormat(const TextFormat& format) {
  if (fontName_ != format.FontName() || style_ != format.style) {
    fontName_ = format.FontName();
    style_ = format.style;
    font_.reset();
    CharacterRecord* record = field_.GetDeviceText().LookUpEmbeddedFont(format);
    record_ = record ? record->shared_from_this() : nullptr;
    if (record) font_.emplace(*record);
  }
  const int version = field_.ContentVersion();
  size_ = format.size;
  spacing_ = version >= 8 && format.letterSpacing != 0 ? field_.ScaleToTwips(format.letterSpacing, false) : 0;
  kerns_ = version >= 8 && format.style.kerning;
  wholePixels_ = version >= 7 && font_ && font_->HasWholePixelAdvances();
}

int32_t EmbeddedText::ToTwips(int32_t fontUnits) const {
  return static_cast<int32_t>(int64_t{fontUnits} * size_ / font_->UnitsPerEm());
}

double EmbeddedText::ToExactTwips(int32_t fontUnits) const {
  return static_cast<double>(fontUnits) * size_ / font_->UnitsPerEm();
}

FontMetrics EmbeddedText::Metrics() const {
  if (!font_) return {};
  const int32_t ascent = ToTwips(font_->Ascent());
  const int32_t descent = ToTwips(font_->Descent());
  return {ascent, descent, (ascent + descent) / 2};
}

template <typename Visit>
void EmbeddedText::ForEachGlyph(std::span<const TextChar> run, char16_t following, Visit visit) const {
  for (size_t i = 0; i < run.size(); ++i) {
    const char16_t code = run[i].code;
    const std::optional<uint32_t> index = font_->GlyphIndexForCode(code);
    if (!index) continue;
    const int32_t kerning =
        kerns_ ? font_->Kerning(code, i + 1 < run.size() ? run[i + 1].code : following) : 0;
    visit(Glyph{code, *index, font_->Advance(*index) + kerning});
  }
}

int64_t EmbeddedText::ShapeAdvance(const Glyph& glyph) const {
  const int64_t advance = int64_t{ToTwips(glyph.advance)} + spacing_;
  return wholePixels_ ? RoundUpToPixel(advance) : advance;
}

double EmbeddedText::MeasureRun(std::span<const TextChar> run, char16_t following,
                                AdvancedTextRun* advanced) {
  if (!font_) return 0;
  if (advanced) return MeasureImages(run, following, *advanced);
  int64_t width = 0;
  ForEachGlyph(run, following, [&](const Glyph& glyph) { width += ShapeAdvance(glyph); });
  return static_cast<double>(width);
}

double EmbeddedText::MeasureImages(std::span<const TextChar> run, char16_t following,
                                   AdvancedTextRun& advanced) const {
  const bool fitted = advanced.GetGridFit() == GridFit::Pixel;
  double width = 0;
  ForEachGlyph(run, following, [&](const Glyph& glyph) {
    double advance = ToExactTwips(glyph.advance);
    if (fitted && glyph.index != 0 && glyph.code != u' ') {
      advanced.MeasureGlyph({*record_, glyph.code, glyph.index, 0, size_, {static_cast<float>(width), 0}});
      advance = advanced.FittedAdvance(advance);
    }
    advance += spacing_;
    width += wholePixels_ ? static_cast<double>(RoundUpToPixel(TruncateToInt32(advance))) : advance;
  });
  return width;
}

void EmbeddedText::DrawRun(double x, int32_t baseline, std::span<const TextChar> run, Rgba8 color,
                           AdvancedTextRun* advanced) {
  const DisplayObject* object = field_.GetDisplayObject();
  if (!font_ || !object) return;
  Point pen{TruncateToInt32(x), baseline};
  if (wholePixels_) pen = {RoundToMultiple(pen.x, kTwipsPerPixel), RoundToMultiple(pen.y, kTwipsPerPixel)};
  if (advanced && !object->GetDisplay().vectorOutput) return DrawImages(pen, run, color, *advanced);
  DrawShapes(pen, run, color);
}

// Old content divides before it multiplies, which makes the glyphs of a fine-grained font a little too small.
Matrix EmbeddedText::GlyphScale() const {
  if (field_.GetPlayer().IsContentVersion8OrLater())
    return Matrix::ScaleFloat(ToExactTwips(1), ToExactTwips(1));
  const int32_t scale = size_ * (Fixed::kOne / font_->UnitsPerEm());
  return Matrix::ScaleFixed(scale, scale);
}

void EmbeddedText::DrawShapes(Point pen, std::span<const TextChar> run, Rgba8 color) {
  const int factor = field_.GetDisplayObject()->TargetRasterContext().Factor();
  Matrix inField = GlyphScale();
  inField.tx = pen.x;
  inField.ty = pen.y;
  ForEachGlyph(run, 0, [&](const Glyph& glyph) {
    if (shapes.MayShow(inField.tx, size_)) {
      Matrix toDevice = Matrix::Concat(inField, field_.Layout().ToDevice());
      if (wholePixels_) {
        toDevice.tx = RoundToMultiple(toDevice.tx, factor);
        toDevice.ty = RoundToMultiple(toDevice.ty, factor);
      }
      shapes.AddGlyph(record_, glyph.index, toDevice, color);
    }
    inField.tx += static_cast<int32_t>(ShapeAdvance(glyph));
  });
}

void EmbeddedText::DrawImages(Point pen, std::span<const TextChar> run, Rgba8 color,
                              AdvancedTextRun& advanced) const {
  const Rgba8 shown = colors_.ApplyToColor(color);
  const Pixel pixel = Premultiply(shown.red, shown.green, shown.blue, shown.alpha);
  const bool fitted = advanced.GetGridFit() == GridFit::Pixel;
  double x = pen.x;
  ForEachGlyph(run, 0, [&](const Glyph& glyph) {
    const PointF position{static_cast<float>(x), static_cast<float>(pen.y)};
    advanced.RenderGlyph({*record_, glyph.code, glyph.index, pixel, size_, position});
    const double advance = ToExactTwips(glyph.advance);
    x += spacing_ + (fitted && glyph.code != u' ' ? advanced.FittedAdvance(advance) : advance);
  });
}

}  // namespace lirra
