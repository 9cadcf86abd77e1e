#include "text/fonts/system_font.h"

#include <algorithm>

#include "player/printing/print_path.h"
#include "text/fonts/text_canvas.h"

namespace lirra {
namespace {

constexpr int kMaxCachedMaskHeight = 256;
// How far ink may lie from its pen, in ems.
constexpr int kGlyphReach = 4;

// Half of a surrogate pair stands for itself.
char32_t TakeCharacter(std::u16string_view& text) {
  const char16_t first = text.front();
  text.remove_prefix(1);
  if ((first & 0xFC00) != 0xD800 || text.empty() || (text.front() & 0xFC00) != 0xDC00) return first;
  const char16_t second = text.front();
  text.remove_prefix(1);
  return 0x10000 + ((first & 0x3FF) << 10 | (second & 0x3FF));
}

}  // namespace

SystemFont::SystemFont(std::shared_ptr<FaceChain> faces, int pixelHeight, int pixelWidth)
    : faces_(std::move(faces)),
      look_{std::clamp(pixelHeight, 1, kMaxPixelHeight), std::clamp(pixelWidth, 0, kMaxPixelHeight),
            faces_->bold, faces_->italic} {
  if (FontFace* face = faces_->MainFace()) {
    const FontFace::Extents extents = face->VerticalExtents(look_.pixelHeight);
    metrics_ = {extents.ascent, extents.descent, GlyphFor(U'x').advance};
  }
}

SystemFont::~SystemFont() { allCachedBytes_ -= cachedBytes_; }

void SystemFont::Charge(size_t bytes) {
  cachedBytes_ += bytes;
  allCachedBytes_ += bytes;
}

SystemFont::Glyph& SystemFont::FindGlyph(char32_t character) {
  const auto [entry, isNew] = glyphs_.try_emplace(character);
  Glyph& glyph = entry->second;
  if (!isNew) return glyph;
  glyph.source = faces_->Find(character);
  if (glyph.source.face) glyph.advance = glyph.source.face->Advance(glyph.source.index, look_);
  if (character < latin_.size()) latin_[character] = &glyph;
  Charge(sizeof glyph);
  return glyph;
}

int64_t SystemFont::Measure(std::u16string_view text, int32_t spacing) {
  int64_t width = 0;
  while (!text.empty()) width += int64_t{GlyphFor(TakeCharacter(text)).advance} + spacing;
  return width;
}

template <typename Visit>
void SystemFont::ForEachGlyphNear(Rect clip, Point pen, std::u16string_view text, int32_t spacing,
                                  Visit visit) {
  clip.Outset(kGlyphReach * look_.pixelHeight);
  if (clip.IsEmpty() || pen.y < clip.ymin || pen.y > clip.ymax) return;
  for (int64_t x = pen.x; !text.empty();) {
    Glyph& glyph = GlyphFor(TakeCharacter(text));
    if (glyph.source.face && x >= clip.xmin && x <= clip.xmax)
      visit(Point{static_cast<int32_t>(x), pen.y}, glyph);
    x += int64_t{glyph.advance} + spacing;
  }
}

void SystemFont::Draw(TextCanvas& canvas, Point pen, std::u16string_view text, int32_t spacing) {
  ForEachGlyphNear(canvas.Clip(), pen, text, spacing,
                   [&](Point at, Glyph& glyph) { DrawGlyph(canvas, at, glyph); });
}

template <typename Visit>
void SystemFont::ForEachPlacedGlyphNear(Rect clip, int32_t baseline, std::span<const PlacedCharacter> text,
                                        Visit visit) {
  clip.Outset(kGlyphReach * std::max(look_.pixelHeight, look_.pixelWidth));
  if (clip.IsEmpty() || baseline < clip.ymin || baseline > clip.ymax) return;
  for (const PlacedCharacter& placed : text) {
    if (placed.x < clip.xmin || placed.x > clip.xmax) continue;
    Glyph& glyph = GlyphFor(placed.character);
    if (glyph.source.face) visit(Point{placed.x, baseline}, glyph);
  }
}

void SystemFont::DrawPlaced(TextCanvas& canvas, int32_t baseline, std::span<const PlacedCharacter> text) {
  ForEachPlacedGlyphNear(canvas.Clip(), baseline, text,
                         [&](Point at, Glyph& glyph) { DrawGlyph(canvas, at, glyph); });
}

PrintPath SystemFont::OutlinePlaced(const Rect& clip, int32_t baseline,
                                    std::span<const PlacedCharacter> text) {
  PrintPath path;
  ForEachPlacedGlyphNear(clip, baseline, text, [&](Point at, const Glyph& glyph) {
    glyph.source.face->AddOutline(glyph.source.index, look_, at, path);
  });
  return path;
}

PrintPath SystemFont::Outline(const Rect& clip, Point pen, std::u16string_view text, int32_t spacing) {
  PrintPath path;
  ForEachGlyphNear(clip, pen, text, spacing, [&](Point at, const Glyph& glyph) {
    glyph.source.face->AddOutline(glyph.source.index, look_, at, path);
  });
  return path;
}

void SystemFont::DrawGlyph(TextCanvas& canvas, Point pen, Glyph& glyph) {
  const GlyphEdges edges = canvas.Edges();
  const auto rasterize = [&](const Rect& clip) {
    return glyph.source.face->Rasterize(glyph.source.index, look_, edges, clip);
  };
  if (look_.pixelHeight > kMaxCachedMaskHeight) {
    Rect visible = canvas.Clip();
    visible.Offset(-pen.x, -pen.y);
    return canvas.PaintMask(pen, rasterize(visible));
  }
  std::optional<GlyphMask>& mask = glyph.masks[static_cast<int>(edges)];
  if (!mask) Charge(mask.emplace(rasterize(Rect::Huge())).coverage.size());
  canvas.PaintMask(pen, *mask);
}

}  // namespace lirra
