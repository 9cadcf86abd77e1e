// The engine behind an editable text: its characters, formats, layout and selection.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/gc/collected_object.h"
#include "foundation/geometry/point.h"
#include "foundation/geometry/rect.h"
#include "render/weak_display_object.h"

namespace lirra {

class BitmapDcScope;
class DisplayObject;
struct DrawTarget;
struct RenderNodes;
struct RenderState;
struct KeyEvent;

struct TextLink {
  std::string url;
  std::string target;  // Empty when it has none.
};

enum class TextMouseEvent { Press, Drag, Release, StrayRelease };

// The edit commands that apply at the moment.
struct EditMenuFlags {
  bool cut = false;
  bool copy = false;
  bool paste = false;
  bool clear = false;
  bool selectAll = false;
};

struct InlineImage {
  WeakDisplayObject object;
};

class TextField : public CollectedObject {
 public:
  explicit TextField(DisplayObject& object);

  void Destroy();
  DisplayObject* GetDisplayObject() const;
  void SetText(std::string_view text, bool html);
  void SetScrollLine(int line);
  // Both count from 0.
  int ScrollLine() const;
  int MaxScrollLine();
  void DragAutoScroll();
  void BindVariable();
  void SyncVariable();
  bool UpdateScrollEvents();
  void PrepareAdvancedRun();
  void ReleaseDrawCaches();
  void ApplyLinkStyles(Point point);
  InlineImage* FindInlineImage(const DisplayObject& child);
  void OnImageLoaded(InlineImage& image, Point sizeInPixels);

  // Returns the field's rectangle, in its object's twips.
  Rect UpdateAutoSize();
  // Stores a new rectangle and asks for a new layout.
  void SetFieldBounds(const Rect& bounds);
  // The dirty walk has seen the field: forgets its redraw request and its pending scroll event.
  void ClearRedrawRequest();
  bool IsSelectable() const;
  bool IsReadOnly() const;
  bool IsMouseSelecting() const;
  bool MouseWheelEnabled() const;
  bool HasInlineImages() const;
  int Length() const;
  std::string GetText();
  // Both are empty for a field that shows no variable.
  std::string VariableName() const;
  std::string VariablePath() const;
  void SetSelection(int anchor, int caret, bool withoutScrolling);
  void SetComposing(bool composing);
  // Points are pixels of the surface that the field draws into.
  void OnMouseDown(Point point, TextMouseEvent event);
  void OnMouseWheel(int lines);
  std::optional<TextLink> LinkAtPoint(Point point);
  InlineImage* InlineImageAtPoint(Point point, bool map);
  // The place between two characters that is nearest to the point.
  int CaretIndexAtPoint(Point point);
  // True when the text may have changed.
  bool EditCommand(const KeyEvent& key);
  EditMenuFlags EditMenuState();

  bool UsesEmbeddedFonts() const;
  // Takes the color transform and the blend stack for the drawing that follows.
  void SetRenderState(const RenderState& state);
  // The clip is in pixels. Without a target it builds the two below, and its glyphs into its object's render
  // nodes, which exist by then.
  void DrawText(BitmapDcScope* target, const Rect* clip);
  // For system fonts inside a blend layer: draws into a bitmap of its own and adds that to the pass.
  void DrawToDeviceBitmap(const DrawTarget& target, RenderState& state);
  // What lies under the text unclipped, and the clip around the text. Either may be null.
  const RenderNodes* BoxNodes() const;
  const RenderNodes* ClipNodes() const;
};

}  // namespace lirra
