// An installed font at one size. Advances are whole pixels and the same whatever the text is drawn into, so
// a layout holds for every target. Each glyph is measured once and, unless it is huge, rasterized once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "foundation/geometry/point.h"
#include "text/fonts/face_chain.h"
#include "text/fonts/font_face.h"
#include "text/fonts/font_metrics.h"

namespace lirra {

class TextCanvas;
struct PrintPath;

class SystemFont {
 public:
  static constexpr int kMaxPixelHeight = 8192;

  // A width other than 0 stretches or squeezes the em to it.
  SystemFont(std::shared_ptr<FaceChain> faces, int pixelHeight, int pixelWidth = 0);
  ~SystemFont();

  // The memory that the glyphs of all fonts take.
  static size_t CachedBytes() { return allCachedBytes_; }

  const FontMetrics& Metrics() const { return metrics_; }
  // `spacing` is added after each character.
  int64_t Measure(std::u16string_view text, int32_t spacing);
  // The pen is at the start of the baseline.
  void Draw(TextCanvas& canvas, Point pen, std::u16string_view text, int32_t spacing);
  // Each character at its own place on the baseline, whatever its advance is.
  struct PlacedCharacter {
    char32_t character;
    int32_t x;
  };
  void DrawPlaced(TextCanvas& canvas, int32_t baseline, std::span<const PlacedCharacter> text);
  PrintPath OutlinePlaced(const Rect& clip, int32_t baseline, std::span<const PlacedCharacter> text);
  // The same for a printer, of the glyphs that may reach into the clip.
  PrintPath Outline(const Rect& clip, Point pen, std::u16string_view text, int32_t spacing);

 private:
  struct Glyph {
    FaceGlyph source;
    int32_t advance = 0;
    std::array<std::optional<GlyphMask>, 2> masks;  // By GlyphEdges.
  };

  Glyph& GlyphFor(char32_t character) {
    return character < latin_.size() && latin_[character] ? *latin_[character] : FindGlyph(character);
  }
  Glyph& FindGlyph(char32_t character);
  template <typename Visit>
  void ForEachPlacedGlyphNear(Rect clip, int32_t baseline, std::span<const PlacedCharacter> text,
                              Visit visit);
  template <typename Visit>
  void ForEachGlyphNear(Rect clip, Point pen, std::u16string_view text, int32_t spacing, Visit visit);
  void DrawGlyph(TextCanvas& canvas, Point pen, Glyph& glyph);
  void Charge(size_t bytes);

  static inline size_t allCachedBytes_ = 0;

  std::shared_ptr<FaceChain> faces_;
  GlyphLook look_;
  FontMetrics metrics_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::array<Glyph*, 256> latin_{};  // A shortcut into glyphs_.
  size_t cachedBytes_ = 0;
};

}  // namespace lirra
