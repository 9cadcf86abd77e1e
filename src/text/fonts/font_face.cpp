#include "text/fonts/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <map>
#include <utility>

#include "player/printing/print_path.h"
#include "render/raster/pixel.h"

namespace lirra {
namespace {

// FreeType counts in 64ths of a pixel.
constexpr FT_Pos kFreeTypePixel = 64;

int32_t FloorToPixel(FT_Pos length) { return static_cast<int32_t>(length >> 6); }
int32_t CeilToPixel(FT_Pos length) { return FloorToPixel(length + kFreeTypePixel - 1); }
int32_t RoundToPixel(FT_Pos length) { return FloorToPixel(length + kFreeTypePixel / 2); }

// It lasts as long as any face.
std::shared_ptr<FT_LibraryRec_> SharedFreeType() {
  static std::weak_ptr<FT_LibraryRec_> shared;
  std::shared_ptr<FT_LibraryRec_> library = shared.lock();
  if (FT_Library fresh = nullptr; !library && FT_Init_FreeType(&fresh) == 0) {
    library.reset(fresh, FT_Done_FreeType);
    shared = library;
  }
  return library;
}

// In place: each row holds its bits at its start.
void ExpandBitsToCoverage(GlyphMask& mask) {
  const int width = mask.box.Width();
  for (size_t start = 0; start < mask.coverage.size(); start += width) {
    uint8_t* row = &mask.coverage[start];
    for (int x = width - 1; x >= 0; --x) row[x] = LoadIndex(row, x, 1) ? 255 : 0;
  }
}

struct GlyphTracer {
  static GlyphTracer& Of(void* tracer) { return *static_cast<GlyphTracer*>(tracer); }
  Point At(const FT_Vector* point) const {
    return {pen.x + RoundToPixel(point->x), pen.y - RoundToPixel(point->y)};
  }

  static int Move(const FT_Vector* to, void* self) {
    Of(self).path.MoveTo(Of(self).At(to));
    return 0;
  }
  static int Line(const FT_Vector* to, void* self) {
    Of(self).path.LineTo(Of(self).At(to));
    return 0;
  }
  static int Quadratic(const FT_Vector* control, const FT_Vector* to, void* self) {
    GlyphTracer& tracer = Of(self);
    tracer.path.Follow(Curve::Make(tracer.path.points.back(), tracer.At(control), tracer.At(to)));
    return 0;
  }
  static int Cubic(const FT_Vector* first, const FT_Vector* second, const FT_Vector* to, void* self) {
    GlyphTracer& tracer = Of(self);
    tracer.path.CubicTo(tracer.At(first), tracer.At(second), tracer.At(to));
    return 0;
  }

  PrintPath& path;
  Point pen;
};

}  // namespace

std::shared_ptr<FontFace> FontFace::Open(const std::string& path, int index) {
  static std::map<std::pair<std::string, int>, std::weak_ptr<FontFace>> openFaces;
  std::weak_ptr<FontFace>& known = openFaces[{path, index}];
  if (std::shared_ptr<FontFace> face = known.lock()) return face;

  std::shared_ptr<FT_LibraryRec_> library = SharedFreeType();
  FT_Face handle = nullptr;
  if (!library || FT_New_Face(library.get(), path.c_str(), index, &handle) != 0) return nullptr;
  std::shared_ptr<FontFace> face(new FontFace(std::move(library), handle));
  if (!FT_IS_SCALABLE(handle)) return nullptr;
  known = face;
  return face;
}

FontFace::~FontFace() { FT_Done_Face(face_); }

uint32_t FontFace::GlyphIndex(char32_t character) const { return FT_Get_Char_Index(face_, character); }

void FontFace::SetSize(int pixelHeight, int pixelWidth) {
  if (pixelHeight_ == pixelHeight && pixelWidth_ == pixelWidth) return;
  pixelHeight_ = pixelHeight;
  pixelWidth_ = pixelWidth;
  FT_Set_Pixel_Sizes(face_, pixelWidth, pixelHeight);
}

FontFace::Extents FontFace::VerticalExtents(int pixelHeight) {
  SetSize(pixelHeight, 0);
  return {CeilToPixel(face_->size->metrics.ascender), CeilToPixel(-face_->size->metrics.descender)};
}

bool FontFace::LoadOutline(uint32_t glyph, const GlyphLook& look, GlyphEdges edges) {
  SetSize(look.pixelHeight, look.pixelWidth);
  // The hints that today's fonts carry count on smoothing, and leave stems of uneven width without it.
  const FT_Int32 hinting =
      edges == GlyphEdges::Hard ? FT_LOAD_TARGET_MONO | FT_LOAD_FORCE_AUTOHINT : FT_LOAD_TARGET_NORMAL;
  if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_BITMAP | hinting) != 0) return false;
  if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (look.bold && !(face_->style_flags & FT_STYLE_FLAG_BOLD)) FT_GlyphSlot_Embolden(face_->glyph);
  if (look.italic && !(face_->style_flags & FT_STYLE_FLAG_ITALIC)) FT_GlyphSlot_Oblique(face_->glyph);
  return true;
}

int32_t FontFace::Advance(uint32_t glyph, const GlyphLook& look) {
  return LoadOutline(glyph, look, GlyphEdges::Smooth) ? RoundToPixel(face_->glyph->advance.x) : 0;
}

GlyphMask FontFace::Rasterize(uint32_t glyph, const GlyphLook& look, GlyphEdges edges, const Rect& clip) {
  if (!LoadOutline(glyph, look, edges)) return {};
  FT_Outline& outline = face_->glyph->outline;
  FT_BBox ink;
  FT_Outline_Get_CBox(&outline, &ink);
  const Rect box = Rect::Intersect(
      clip, {FloorToPixel(ink.xMin), CeilToPixel(ink.xMax), -CeilToPixel(ink.yMax), -FloorToPixel(ink.yMin)});
  if (box.Width() == 0 || box.Height() == 0) return {};

  GlyphMask mask{box, std::vector<uint8_t>(static_cast<size_t>(box.Width()) * box.Height())};
  FT_Bitmap bitmap{};
  bitmap.rows = box.Height();
  bitmap.width = box.Width();
  bitmap.pitch = box.Width();
  bitmap.buffer = mask.coverage.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = edges == GlyphEdges::Hard ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
  FT_Outline_Translate(&outline, -box.xmin * kFreeTypePixel, box.ymax * kFreeTypePixel);
  if (FT_Outline_Get_Bitmap(library_.get(), &outline, &bitmap) != 0) return {};
  if (edges == GlyphEdges::Hard) ExpandBitsToCoverage(mask);
  return mask;
}

void FontFace::AddOutline(uint32_t glyph, const GlyphLook& look, Point pen, PrintPath& path) {
  static constexpr FT_Outline_Funcs kSteps{
      GlyphTracer::Move, GlyphTracer::Line, GlyphTracer::Quadratic, GlyphTracer::Cubic, 0, 0};
  GlyphTracer tracer{path, pen};
  if (LoadOutline(glyph, look, GlyphEdges::Smooth))
    FT_Outline_Decompose(&face_->glyph->outline, &kSteps, &tracer);
}

}  // namespace lirra
