#include "render/static_text/static_device_text.h"

#include <cmath>
#include <optional>
#include <vector>

#include "foundation/numbers/int_conversion.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/player.h"
#include "player/printing/print_doc.h"
#include "player/printing/print_path.h"
#include "render/display_object.h"
#include "render/raster/raster_context.h"
#include "render/render_state.h"
#include "render/static_text/static_text.h"
#include "render/static_text/static_text_reader.h"
#include "text/bitmap_dc_scope.h"
#include "text/fonts/font_library.h"
#include "text/fonts/system_font.h"
#include "text/fonts/text_canvas.h"

namespace lirra {
namespace {

// The bits of a font's details that choose its style.
constexpr uint8_t kDetailsBold = 0x02;
constexpr uint8_t kDetailsItalic = 0x04;
constexpr uint8_t kDetailsWideCodes = 0x01;

// The em of a font of the first form.
constexpr int kFontUnits = 1024;
// A run is drawn with at most so many bytes of characters; each run starts at the place of its first glyph.
constexpr int kMaxRunBytes = 126;
// A width this close to the height draws the font as it is.
constexpr double kStretchTolerance = 128.0 / Fixed::kOne;

const FontCharacter* SystemFontOf(const CharacterRecord* record) {
  const FontCharacter* font = record ? record->As<FontCharacter>() : nullptr;
  return font && font->details && font->namesSystemFont ? font : nullptr;
}

// Every record must name such a font; texts that mix them with outlines are built as shapes.
bool UsesOnlySystemFonts(const CharacterRecord& text, int version) {
  StaticTextReader reader(text, version);
  bool any = false;
  while (reader.NextRecord()) {
    if (!SystemFontOf(reader.GetFont())) return false;
    any = true;
  }
  return any;
}

FaceRequest FaceOf(const FontCharacter& font, int version) {
  FaceRequest face = ChooseFace(font.name, FontLanguage{font.language}, version);
  face.bold = (font.detailsFlags & kDetailsBold) != 0;
  face.italic = (font.detailsFlags & kDetailsItalic) != 0;
  return face;
}

class StaticDeviceDraw {
 public:
  StaticDeviceDraw(DisplayObject& text, const BitmapDcScope& target, const Matrix& toPixels,
                   const RenderState& state)
      : version_(text.character->ContentVersion()),
        reader_(*text.character, text.GetPlayer().MatrixVersion()),
        target_(target),
        toPixels_(toPixels),
        state_(state) {}

  void Run() {
    while (reader_.NextRecord()) {
      hasColor_ |= reader_.RecordSetsColor();
      DrawRecord();
    }
  }

 private:
  struct Glyph {
    uint32_t index;
    int32_t x;         // Where the text puts it, in pixels.
    int32_t distance;  // To the next glyph, in pixels.
  };

  // The glyphs' places come from the text alone; the font only gives their ink.
  void DrawRecord() {
    const Matrix glyphToPixels = Matrix::Concat(reader_.GlyphMatrix(), toPixels_);
    const Point start = glyphToPixels.TransformPoint(Point{});
    std::vector<Glyph> glyphs;
    while (const std::optional<GlyphEntry> glyph = reader_.NextGlyph()) {
      const int32_t x = toPixels_.TransformPoint(reader_.Position()).x;
      glyphs.push_back({glyph->index, x, toPixels_.TransformVector(Point{glyph->advance, 0}).x});
      reader_.Advance(*glyph);
    }
    // Until a record gives a color the glyphs show nothing.
    const FontCharacter* font = SystemFontOf(reader_.GetFont());
    if (!hasColor_ || !font || glyphs.empty()) return;

    const int pixelHeight = RoundToInt32(glyphToPixels.GetD() * kFontUnits);
    if (pixelHeight <= 0) return;
    const double stretch = glyphToPixels.GetA() / glyphToPixels.GetD();
    const bool isStretched = std::abs(stretch - 1) > kStretchTolerance;
    const int pixelWidth = isStretched ? RoundToInt32(stretch * pixelHeight) : 0;
    // Squeezed to nothing.
    if (isStretched && pixelWidth <= 0) return;
    const std::shared_ptr<SystemFont> systemFont =
        FontLibrary::Shared().GetFont(FaceOf(*font, version_), pixelHeight, pixelWidth);

    std::vector<uint32_t> indexes;
    for (const Glyph& glyph : glyphs) indexes.push_back(glyph.index);
    const std::optional<std::u16string> characters = StaticText::CharactersOf(reader_.GetFont(), indexes);
    if (!characters) return;

    const int bytesPerGlyph = font->detailsFlags & kDetailsWideCodes ? 2 : 1;
    // Within a run the distances, rounded each on its own, add up.
    std::vector<SystemFont::PlacedCharacter> placed;
    int64_t x = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      if (i % (kMaxRunBytes / bytesPerGlyph) == 0) x = glyphs[i].x;
      placed.push_back({(*characters)[i], static_cast<int32_t>(x)});
      x += glyphs[i].distance;
    }
    const Rgba8 color = state_.colorTransform.ApplyToColor(reader_.Color());
    if (target_.page) target_.page->FillPath(systemFont->OutlinePlaced(target_.clip, start.y, placed), color);
    if (!target_.bitmap) return;
    TextCanvas canvas(*target_.bitmap, target_.clip, color);
    systemFont->DrawPlaced(canvas, start.y, placed);
  }

  const int version_;
  StaticTextReader reader_;
  const BitmapDcScope& target_;
  const Matrix toPixels_;
  const RenderState& state_;
  bool hasColor_ = false;
};

// Nothing when the text is not to be drawn so.
std::optional<Matrix> ToPixels(const DisplayObject& text, const RasterContext& context,
                               const RenderState& state) {
  const CharacterRecord& definition = *text.character;
  const int matrixVersion = text.GetPlayer().MatrixVersion();
  if (definition.tagCode != TagCode::StaticText || !UsesOnlySystemFonts(definition, matrixVersion))
    return std::nullopt;
  const Matrix toPixels = context.ScaleMatrix(
      Matrix::Concat(StaticTextReader(definition, matrixVersion).TextMatrix(), state.matrix));
  return toPixels.IsPositiveScaleOnly() ? std::optional(toPixels) : std::nullopt;
}

}  // namespace

bool StaticDeviceText::Draw(DisplayObject& text, const DrawTarget& target, const RenderState& state) {
  const BitmapDcScope* scope = target.deviceText;
  if (!scope || !scope->bitmap || target.clip || !state.blendStack.IsEmpty()) return false;
  const std::optional<Matrix> toPixels = ToPixels(text, target.context, state);
  if (!toPixels) return false;
  target.context.Flush();
  StaticDeviceDraw(text, *scope, *toPixels, state).Run();
  return true;
}

bool StaticDeviceText::Print(DisplayObject& text, const BitmapDcScope& page, const RenderState& state) {
  const std::optional<Matrix> toPixels = ToPixels(text, *text.GetDisplay().raster, state);
  if (!toPixels) return false;
  StaticDeviceDraw(text, page, *toPixels, state).Run();
  return true;
}

}  // namespace lirra
