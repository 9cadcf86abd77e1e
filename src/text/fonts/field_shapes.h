// Turns what a field with embedded fonts draws, given in its twips, into fills and edges. Glyphs and
// underlines go into the render nodes of the field's object. The box, the highlight and the caret lie under
// them, outside the text's clip, in nodes of their own. A field that is a clip layer draws nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render/shapes/shape_builder.h"
#include "text/device_text.h"

namespace lirra {

class CharacterRecord;
class RasterFill;
struct Matrix;

class FieldShapes {
 public:
  FieldShapes(TextField& field, const ColorTransform& colors);
  ~FieldShapes();

  // The glyph of that index in the font.
  void AddGlyph(const std::shared_ptr<CharacterRecord>& font, uint32_t index, const Matrix& toDevice,
                Rgba8 color);
  void AddLine(Point from, Point to, Rgba8 color, TextLayer layer);
  void AddArea(const Rect& area, Rgba8 color);
  void AddBorder(const Rect& box, Rgba8 color);
  void SetClip(const Rect& area);
  // False when a glyph of this size with its pen at `x` lies far outside the clip.
  bool MayShow(int32_t x, int32_t size) const;
  // One drawing of the field is over.
  void End();

  const RenderNodes* BoxNodes() const { return boxNodes_.get(); }
  const RenderNodes* ClipNodes() const { return clipNodes_.get(); }
  // Forgets all that the last drawing built.
  void ReleaseNodes();
  // Hands over the box and the clip, and keeps only the glyphs, for the next drawing to find.
  DrawnNodes TakeNodes();

 private:
  // Null when there is nothing to draw into.
  RenderNodes* NodesOf(TextLayer layer);
  std::unique_ptr<RenderNodes> NewNodes() const;
  RasterFill& NewFill(RenderNodes& nodes, Rgba8 color) const;
  template <typename AddSegments>
  void AddHairline(TextLayer layer, Rgba8 color, AddSegments addSegments);
  const ShapeBuilder::GlyphPath& PathOf(std::span<const uint8_t> outline, const Matrix& toDevice);
  // Copies the edges that the glyph had at this very place in the last drawing, if it had any.
  bool ReplayGlyph(const CharacterRecord& font, uint32_t index, const Matrix& toDevice, RasterFill& fill,
                   RenderNodes& nodes);
  void KeepGlyph(const std::shared_ptr<CharacterRecord>& font, uint32_t index, const Matrix& toDevice,
                 std::span<const RasterEdge> built, const EdgeBuilder::Settings& settings);

  // An outline read under the part of a matrix that is not its translation.
  struct PathKey {
    const uint8_t* outline;
    size_t size;
    std::array<int32_t, 4> linear;
    bool isFloat;
    bool operator==(const PathKey&) const = default;
  };
  struct PathKeyHash {
    size_t operator()(const PathKey& key) const;
  };
  // A glyph at one place: the whole matrix, in its bits.
  struct PlacedKey {
    const CharacterRecord* font;
    uint32_t index;
    std::array<int32_t, 6> matrix;
    bool isFloat;
    bool operator==(const PlacedKey&) const = default;
  };
  struct PlacedKeyHash {
    size_t operator()(const PlacedKey& key) const;
  };
  // The edges of the glyphs of one drawing, their fills marked only as there or not. The fonts stay alive
  // with them, so that no other font can take their place in a key.
  struct PlacedGlyphs {
    void Clear();

    std::vector<RasterEdge> edges;
    std::unordered_map<PlacedKey, std::pair<uint32_t, uint32_t>, PlacedKeyHash> ranges;  // First and count.
    std::vector<std::shared_ptr<CharacterRecord>> fonts;
    EdgeBuilder::Settings settings;
  };
  static PlacedKey KeyOf(const CharacterRecord& font, uint32_t index, const Matrix& toDevice);

  TextField& field_;
  const ColorTransform& colors_;
  std::unique_ptr<RenderNodes> boxNodes_;
  std::unique_ptr<RenderNodes> clipNodes_;
  std::optional<Rect> clip_;
  // Only glyphs share fills: the outlines of other things may run the other way, and would cut holes.
  std::unordered_map<uint32_t, RasterFill*> glyphFills_;
  // A page of text repeats few glyphs at one size; within one drawing each is read once. The outlines stay
  // where they are while the field draws.
  std::unordered_map<PathKey, ShapeBuilder::GlyphPath, PathKeyHash> glyphPaths_;
  // A field is mostly drawn again with most glyphs where they were. Glyphs are kept only from one drawing to
  // the next, at the very place where they were built.
  PlacedGlyphs lastGlyphs_;
  PlacedGlyphs glyphs_;
};

}  // namespace lirra
