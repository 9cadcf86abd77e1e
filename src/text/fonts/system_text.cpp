#include "text/fonts/system_text.h"

#include <algorithm>

#include "foundation/numbers/int_conversion.h"
#include "foundation/text/text_encoding.h"
#include "platform/code_page.h"
#include "player/printing/print_doc.h"
#include "player/printing/print_path.h"
#include "text/bitmap_dc_scope.h"
#include "text/fonts/font_library.h"
#include "text/fonts/system_font.h"
#include "text/text_field.h"

namespace lirra {
namespace {

constexpr int kDefaultSystemFontHeight = 12;

std::u16string CodePageCharsToUnits(std::span<const TextChar> run, int codePage) {
  std::string bytes;
  for (const TextChar c : run) {
    if (c.code > 0xFF) bytes += static_cast<char>(c.code >> 8);
    bytes += static_cast<char>(c.code);
  }
  return CodePage::ToUtf16(bytes, codePage);
}

}  // namespace

void SystemText::SetTarget(BitmapDcScope* target) {
  bitmap_ = target ? target->bitmap : nullptr;
  page_ = target ? target->page : nullptr;
  clip_ = target ? target->clip : Rect::Empty();
}

int SystemText::PixelHeightOf(const TextFormat& format) const {
  const int height =
      std::min(SaturatingAbs(field_.ScaleToTwips(format.size, true)), SystemFont::kMaxPixelHeight);
  // Before version 8, text that shrinks to nothing comes back in the default size.
  return height != 0 ? height : field_.ContentVersion() >= 8 ? 1 : kDefaultSystemFontHeight;
}

FontLanguage SystemText::LanguageOf(const TextFormat& format) const {
  if (field_.ContentVersion() >= Text::kFirstUtf8Version) return FontLanguage{field_.FontLanguageCode()};
  return format.style.doubleByte ? FontLanguage::Japanese : FontLanguage::Latin;
}

void SystemText::SelectFormat(const TextFormat& format) {
  spacing_ = field_.ScaleToTwips(format.letterSpacing, false);
  const int height = PixelHeightOf(format);
  if (font_ && height == pixelHeight_ && format.style == style_ && format.FontName() == fontName_) return;

  FaceRequest face = ChooseFace(format.FontName(), LanguageOf(format), field_.ContentVersion());
  face.bold = format.style.bold;
  face.italic = format.style.italic;
  font_ = FontLibrary::Shared().GetFont(face, height);
  fontName_ = format.FontName();
  style_ = format.style;
  pixelHeight_ = height;
}

FontMetrics SystemText::Metrics() const { return font_ ? font_->Metrics() : FontMetrics{}; }

std::u16string_view SystemText::UnitsOf(std::span<const TextChar> run) {
  const auto isSevenBit = [](TextChar c) { return c.code < 0x80; };
  if (field_.ContentVersion() < Text::kFirstUtf8Version && !std::ranges::all_of(run, isSevenBit)) {
    return units_ = CodePageCharsToUnits(run, style_.doubleByte ? CodePage::kJapanese : CodePage::System());
  }
  units_.resize(run.size());
  std::ranges::transform(run, units_.begin(), &TextChar::code);
  return units_;
}

double SystemText::MeasureRun(std::span<const TextChar> run, char16_t, AdvancedTextRun*) {
  return font_ ? static_cast<double>(font_->Measure(UnitsOf(run), spacing_)) : 0;
}

// A bitmap that keeps alpha is colored as a whole, when it is laid over what is below it.
TextCanvas SystemText::Canvas(Rgba8 color) const {
  return {*bitmap_, clip_, bitmap_->Format() == PixelFormat::Argb32 ? color : colors_.ApplyToColor(color)};
}

void SystemText::DrawRun(double x, int32_t baseline, std::span<const TextChar> run, Rgba8 color,
                         AdvancedTextRun*) {
  if (!font_) return;
  const Point pen{TruncateToInt32(x), baseline};
  if (page_) page_->FillPath(font_->Outline(clip_, pen, UnitsOf(run), spacing_), colors_.ApplyToColor(color));
  if (!bitmap_) return;
  TextCanvas canvas = Canvas(color);
  font_->Draw(canvas, pen, UnitsOf(run), spacing_);
}

void SystemText::DrawLine(Point from, Point to, Rgba8 color, TextLayer) {
  if (bitmap_) Canvas(color).DrawLine(from, to);
  if (!page_) return;
  PrintPath line;
  line.MoveTo(from);
  line.LineTo(to);
  page_->StrokePath(line, 1, colors_.ApplyToColor(color));
}

void SystemText::FillArea(const Rect& area, Rgba8 color) {
  if (bitmap_) Canvas(color).Fill(area);
  if (page_) page_->FillRect(area, colors_.ApplyToColor(color));
}

void SystemText::ClipRect(const Rect& area) {
  clip_ = Rect::Intersect(clip_, area);
  if (page_) page_->IntersectClip(clip_);
}

void SystemText::DrawBorder(const Rect& box, Rgba8 color) {
  constexpr int kCorners = 4;
  for (int i = 0; i < kCorners; ++i)
    DrawLine(box.AnchorPoint(i), box.AnchorPoint((i + 1) % kCorners), color, TextLayer::Box);
}

}  // namespace lirra
