#include "render/static_text/static_text_builder.h"

#include <optional>

#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/player.h"
#include "render/display_object.h"
#include "render/render_nodes.h"
#include "render/render_state.h"
#include "render/shapes/shape_builder.h"
#include "render/static_text/font.h"
#include "render/static_text/static_text_reader.h"
#include "render/text_selection.h"
#include "text/advanced_text_run.h"
#include "text/text_render.h"

namespace lirra {
namespace {

// Calls beginRecord() for each record, and visit(index) for each of its glyphs that the font has.
template <typename BeginRecord, typename Visit>
void ForEachDrawnGlyph(StaticTextReader& reader, BeginRecord beginRecord, Visit visit) {
  while (reader.NextRecord()) {
    beginRecord();
    const CharacterRecord* font = reader.GetFont();
    const auto count = static_cast<uint32_t>(font ? Font::GlyphCount(*font) : 0);
    while (const auto glyph = reader.NextGlyph()) {
      if (glyph->index < count) visit(glyph->index);
      // A glyph that a font lacks takes no room either.
      if (glyph->index < count || count == 0) reader.Advance(*glyph);
    }
  }
}

Rect HighlightBox(const CharacterRecord& font, uint32_t index) {
  constexpr int32_t kMargin = 32;
  Rect box = Font::GlyphBox(font, index).value_or(Rect::Empty());
  box.Outset(kMargin);
  return box;
}

const TextSelection* ShownSelection(const DisplayObject& text) {
  const TextSelection* selection = text.Ext().textSelection.get();
  return selection && selection->AnySelected() ? selection : nullptr;
}

class StaticTextBuild {
 public:
  StaticTextBuild(DisplayObject& text, const RenderState& state, RenderNodes& nodes)
      : text_(text),
        state_(state),
        nodes_(nodes),
        reader_(*text.character, text.GetPlayer().MatrixVersion()),
        toDevice_(Matrix::Concat(reader_.TextMatrix(), state.matrix)),
        isClipLayer_(text.Ext().clipDepth != 0),
        printing_(text.GetDisplay().printTargetPath.has_value()) {}

  void Run() {
    if (isClipLayer_) fill_ = &nodes_.ClipFill();
    if (!isClipLayer_ && !printing_) selection_ = ShownSelection(text_);
    if (selection_) highlight_ = &nodes_.NewSolidFill(selection_->color);
    if (CanUseGlyphImages()) images_.emplace(text_, nullptr, toDevice_).Setup(nodes_, &state_.matrix);
    ForEachDrawnGlyph(
        reader_, [this] { BeginRecord(); }, [this](uint32_t index) { AddGlyph(index); });
  }

 private:
  // Images can be neither masks nor mirrored nor skewed.
  bool CanUseGlyphImages() const {
    if (!TextRender::IsAdvanced(text_) || text_.character->ContentVersion() < 6 || printing_ ||
        text_.IsPartOfMask()) {
      return false;
    }
    const Matrix::Decomposition parts = toDevice_.Decompose();
    return parts.xScale > 0 && parts.yScale > 0 && !toDevice_.HasSkew();
  }

  // A printer is given one path for each fill, and copes best with short ones.
  // Until a record gives a color the glyphs have no fill, and show nothing.
  void BeginRecord() {
    hasColor_ |= reader_.RecordSetsColor();
    if (isClipLayer_ || !hasColor_ || (fill_ && !reader_.RecordSetsColor() && !printing_)) return;
    fill_ = &nodes_.NewSolidFill(state_.colorTransform.ApplyToColor(reader_.Color()));
  }

  void AddGlyph(uint32_t index) {
    CharacterRecord& font = *reader_.GetFont();
    const Matrix inText = reader_.GlyphMatrix();
    const Matrix matrix = Matrix::Concat(inText, toDevice_);
    if (selection_ && selection_->IsSelected(glyphsDrawn_++))
      nodes_.AddRectEdges(HighlightBox(font, index), matrix, *highlight_);
    if (!fill_) return;
    if (!images_ || !AddGlyphImage(font, index, inText)) {
      ShapeBuilder::BuildGlyph(Font::GlyphOutline(font, index), matrix, *fill_, nodes_);
    }
  }

  // Large glyphs look the same as shapes, and would crowd the image cache.
  bool AddGlyphImage(CharacterRecord& font, uint32_t index, const Matrix& inText) {
    constexpr double kMaxImageSize = 5120;
    const int32_t size = TruncateToInt32(inText.GetA() * Font::UnitsPerEm(font));
    const std::optional<uint16_t> code = Font::GlyphCode(font, index);
    if (!code || images_->SizeFactor() * size > kMaxImageSize) return false;
    const PointF position{static_cast<float>(inText.tx), static_cast<float>(inText.ty)};
    images_->RenderGlyph({.font = font,
                          .code = *code,
                          .index = index,
                          .color = fill_->color,
                          .size = size,
                          .position = position});
    return true;
  }

  DisplayObject& text_;
  const RenderState& state_;
  RenderNodes& nodes_;
  StaticTextReader reader_;
  const Matrix toDevice_;
  const bool isClipLayer_;
  const bool printing_;
  const TextSelection* selection_ = nullptr;
  RasterFill* highlight_ = nullptr;
  RasterFill* fill_ = nullptr;
  bool hasColor_ = false;
  std::optional<AdvancedTextRun> images_;
  size_t glyphsDrawn_ = 0;
};

}  // namespace

void StaticTextBuilder::Build(DisplayObject& text, const RenderState& state, RenderNodes& nodes) {
  StaticTextBuild(text, state, nodes).Run();
}

Rect StaticTextBuilder::SelectionBounds(const DisplayObject& text, const Matrix& matrix) {
  Rect bounds = Rect::Empty();
  const TextSelection* selection = ShownSelection(text);
  if (!selection) return bounds;
  StaticTextReader reader(*text.character, text.GetPlayer().MatrixVersion());
  const Matrix toDevice = Matrix::Concat(reader.TextMatrix(), matrix);
  size_t glyphsDrawn = 0;
  ForEachDrawnGlyph(
      reader, [] {},
      [&](uint32_t index) {
        if (!selection->IsSelected(glyphsDrawn++)) return;
        const Matrix glyphToDevice = Matrix::Concat(reader.GlyphMatrix(), toDevice);
        bounds =
            Rect::Union(bounds, Rect::TransformBounds(glyphToDevice, HighlightBox(*reader.GetFont(), index)));
      });
  return bounds;
}

}  // namespace lirra
