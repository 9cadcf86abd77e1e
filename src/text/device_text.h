// What a text field measures and draws through. With system fonts everything is in pixels and goes straight
// into a bitmap. With embedded fonts it is in the field's twips and becomes fills and edges: glyphs and
// underlines in the render nodes of the field's object; the box, the highlight and the clip in nodes that are
// kept here.
//
// All work is done inside a Scope. Scopes nest, and the outermost one chooses the kind of font. Within a
// scope, SelectFormat comes before anything that needs a font.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "foundation/geometry/color.h"
#include "foundation/geometry/point.h"
#include "foundation/geometry/rect.h"
#include "render/raster/color_transform.h"
#include "text/fonts/font_metrics.h"

namespace lirra {

class AdvancedTextRun;
class BitmapDcScope;
class CharacterRecord;
class EmbeddedText;
class SystemText;
class TextBackend;
class TextField;
struct RenderNodes;
struct TextChar;
class TextFormat;

// The box layer lies under the text and is not clipped with it.
enum class TextLayer : bool { Text, Box };

// What a drawing with embedded fonts built beside the glyphs. Either may be null.
struct DrawnNodes {
  DrawnNodes();
  DrawnNodes(std::unique_ptr<RenderNodes> box, std::unique_ptr<RenderNodes> clip);
  DrawnNodes(DrawnNodes&&) noexcept;
  ~DrawnNodes();

  std::unique_ptr<RenderNodes> box;
  std::unique_ptr<RenderNodes> clip;
};

class DeviceText {
 public:
  class Scope {
   public:
    // System fonts draw only when there is a target.
    explicit Scope(DeviceText& text, BitmapDcScope* target = nullptr) : text_(text) { text.Begin(target); }
    ~Scope() { text_.EndDraw(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    DeviceText& text_;
  };

  explicit DeviceText(TextField& field);
  ~DeviceText();

  void Begin(BitmapDcScope* target = nullptr);
  void EndDraw();

  // Cheap when the font stays the same.
  void SelectFormat(const TextFormat& format);
  FontMetrics GetFontMetrics();
  // `following` is the character after the run, which the last one kerns with.
  double MeasureRun(std::span<const TextChar> run, char16_t following = 0,
                    AdvancedTextRun* advanced = nullptr);

  // Colors are those of the formats; `colorTransform` is applied here.
  void DrawRun(double x, int32_t baseline, std::span<const TextChar> run, Rgba8 color,
               AdvancedTextRun* advanced = nullptr);
  // Along an axis.
  void DrawLine(Point from, Point to, Rgba8 color, TextLayer layer = TextLayer::Text);
  void FillArea(const Rect& area, Rgba8 color);
  // A null color leaves that part out.
  void DrawBox(const Rect& box, const Rgba8* border, const Rgba8* background);
  // Narrows the clip for the rest of the outermost scope.
  void ClipRect(const Rect& area);

  // These two need no scope. The font is null unless it has a layout.
  CharacterRecord* LookUpEmbeddedFont(const TextFormat& format) const;
  static bool HasGlyph(const CharacterRecord* font, char16_t code);

  // What drawing with embedded fonts has built. Either may be null.
  const RenderNodes* BoxNodes() const;
  const RenderNodes* ClipNodes() const;
  void ReleaseNodes();
  DrawnNodes TakeNodes();

  ColorTransform colorTransform;

 private:
  TextField& field_;
  // Each is made when it is first needed.
  std::unique_ptr<SystemText> system_;
  std::unique_ptr<EmbeddedText> embedded_;
  TextBackend* backend_ = nullptr;  // One of the two, within a scope.
  int nesting_ = 0;
};

}  // namespace lirra
