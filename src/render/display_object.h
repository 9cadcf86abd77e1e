// One placed instance of a character. Children are kept in ascending depth.
//
// Only the collector frees a display object. One that leaves the stage is emptied by OnRemove and stays
// readable, so code that holds it on the stack across a script need only ask IsRemoved() afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/gc/collected_object.h"
#include "foundation/gc/gc_ptr.h"
#include "foundation/geometry/matrix.h"
#include "foundation/geometry/rect.h"
#include "foundation/values/script_value.h"
#include "render/display_object_ext.h"

namespace lirra {

class CharacterRecord;
class ChildNameIndex;
class Display;
class Player;
class RasterContext;
class RasterFill;
class RenderSurface;
class Scale9;
class TextField;
class Timeline;
enum class CharacterType : uint8_t;
enum class ClipProperty : int;
enum class Strokes : bool;
struct DrawTarget;
struct NativeCall;
struct RenderNodes;
struct RenderState;

// OutDown is pressed and dragged off.
enum class ButtonState : uint8_t { None, Up, Over, Down, OutDown };

struct DisplayFlags {
  bool dirty : 1 = false;  // Its render objects are stale, and its old and new areas need a repaint.
  bool descendantDirty : 1 = false;
  bool subtreeChanged : 1 = false;  // The next dirty walk visits every descendant and redraws whole caches.
  bool childrenDirty : 1 = false;   // As if each child were dirty.
  bool drawn : 1 = false;           // lastBounds covers pixels on the surface.
  bool clipsSiblings : 1 = false;   // As a clip layer it took effect when it was last drawn.
  bool visible : 1 = false;
  bool scriptOwnsTransform : 1 = false;  // Move tags and rewinds leave its matrix and colors alone.
  bool dynamic : 1 = false;              // Placed by a script or by the player, not by a tag.
  bool constructed : 1 = false;
  bool busy : 1 = false;  // Its removal or construction is under way.
  bool removed : 1 = false;
  bool lockRoot : 1 = false;
  bool dragLocksCenter : 1 = false;
  bool isMask : 1 = false;
  bool generatedName : 1 = false;
  bool awaitsMerge : 1 = false;  // Made by a rewind, which has yet to choose between it and an old child.
};

// The matrix taken apart, as scripts read and write it. Keeping the parts spares them the rounding errors
// of taking the matrix apart again.
struct ScaleCache {
  double xScale = 100;  // Percent.
  double yScale = 100;
  double rotation = 0;     // Degrees.
  int32_t xAxisAngle = 0;  // The directions of the matrix's two columns, in 16.16 degrees.
  int32_t yAxisAngle = 0;
};

class DisplayObject : public CollectedObject {
 public:
  explicit DisplayObject(Display& display);
  ~DisplayObject() override;

  std::shared_ptr<CharacterRecord> character;  // Null for the display's root and once removed.
  // Its own timeline if it has one, else that of the clip that placed it.
  GcPtr<Timeline> timeline;
  RenderSurface* surface = nullptr;  // What it draws into.
  Matrix matrix;                     // From local to parent coordinates.
  ScaleCache scale;
  Rect lastBounds = Rect::Empty();  // Where it was last drawn, in the sub-pixels of its surface.
  Rect treeBounds = Rect::Empty();  // The same with its descendants; unlimited if any of them is cached.
  int depth = 0;                    // Changes only while the object is in no child list.
  DisplayFlags flags;
  ButtonState buttonState = ButtonState::None;

  // ---- Identity ----------------------------------------------------------------------------------------

  Display& GetDisplay() const { return display_; }
  Player& GetPlayer() const;
  // An atom, or undefined.
  ScriptValue Name() const { return name_; }
  void SetName(ScriptValue name);
  bool IsRemoved() const { return flags.removed; }
  bool Is(CharacterType type) const;
  // A sprite or a movie loaded into a clip.
  bool IsSprite() const;
  // The timeline that this very object shows, if any.
  Timeline* OwnTimeline() const;
  // That of its timeline's movie; 8 without a timeline.
  int ContentVersion() const;

  // ---- Tree --------------------------------------------------------------------------------------------

  DisplayObject* Parent() const { return parent_; }
  DisplayObject* FirstChild() const { return firstChild_; }
  DisplayObject* NextSibling() const { return nextSibling_; }
  DisplayObject* PreviousSibling() const { return previousSibling_; }
  // The first child at exactly this depth.
  DisplayObject* ChildAtDepth(int childDepth);
  // The last child below the depth, if any.
  DisplayObject* ChildBelow(int childDepth);
  // The first child with this name, which is an atom.
  DisplayObject* FindChild(ScriptValue name, bool caseSensitive);
  // Links the child at its depth, in front of any that has the same; `before` picks one of those.
  void InsertChild(DisplayObject& child, DisplayObject* before = nullptr);
  // Takes the object out of its list. It still names its parent.
  void Unlink();
  // Moves all children into the empty list of `holder`; they still name this object as their parent.
  void LendChildrenTo(DisplayObject& holder);
  // Whether `object` is this object or one of its ancestors.
  bool IsSelfOrAncestorOf(const DisplayObject* object) const;
  // The number of its ancestors.
  int Nesting() const;
  // Whether it or an ancestor masks other objects, by clip depth or for a script.
  bool IsPartOfMask() const;

  // Unlinks and empties it and its descendants, without unload events.
  void Detach();
  // Empties an object that has left the display list.
  void OnRemove();
  void RemoveAllChildren();
  // Keeps the clips whose unload handlers are now queued, and tells whether there are any.
  bool RemoveChildrenWithUnload();
  // Whether a debugger is connected and lists objects of this kind.
  bool IsKnownToDebugger() const;

  // ---- Rarely used state -------------------------------------------------------------------------------

  const DisplayObjectExt& Ext() const { return *ext_; }
  TextField* EditText() const { return editText_; }
  void SetEditText(TextField* field);
  void SetMask(DisplayObject* link);
  void SetImageBuffer(std::unique_ptr<BitmapBuffer> image);
  void SetDropTarget(std::optional<std::string> path);
  void SetTextSelection(std::unique_ptr<TextSelection> selection);
  void SetCachedSurface(std::unique_ptr<CachedSurface> cachedSurface);
  void SetDrawingShape(std::unique_ptr<DrawingShape> shape);
  void SetVideoDecoder(std::shared_ptr<VideoDecoder> decoder);
  VideoSource*& VideoSourceLink() { return OwnExt().videoSource; }
  void SetTabIndex(int index);
  void ClearTabIndex() { SetTabIndex(DisplayObjectExt::kNoTabIndex); }
  void SetColorTransform(const ColorTransform& transform);
  void SetScale9Grid(const Rect& grid);
  void SetVideoFrame(uint16_t frame);
  void SetClipDepth(uint16_t clipDepth);
  void SetBlendMode(BlendMode mode);
  void SetFocusRect(FocusRectSetting setting);
  void SetMorphRatio(uint16_t ratio);
  // Both are made on first use.
  CachedSurface& EnsureCachedSurface();
  TextRenderSettings& GetTextRenderSettings();
  TextField* NewTextField();

  // ---- Script properties -------------------------------------------------------------------------------

  // Fills `scale` from the matrix, which takes the form of the content version in force.
  void UpdateScaleCache();
  // A member of the clip as a truth value; `fallback` when it is undefined.
  bool GetScriptFlag(std::string_view name, bool fallback);
  bool TrackAsMenu();
  // Whether it is a sprite with handlers that make it behave as a button.
  bool HasEventMaskBits() const;
  // That, or a real one.
  bool ActsAsButton() const;
  void GetBlendModeName(NativeCall& call) const;
  void SetBlendModeByName(NativeCall& call);
  void GetFilters(NativeCall& call) const;
  void SetFilters(NativeCall& call);
  void GetScale9Grid(NativeCall& call) const;
  void SetScale9Grid(NativeCall& call);
  void GetTabIndex(NativeCall& call) const;
  void SetTabIndex(NativeCall& call);
  void GetDepth(NativeCall& call) const;
  void GetCacheAsBitmap(NativeCall& call) const;
  void SetCacheAsBitmap(NativeCall& call);

  // ---- Dirty marks -------------------------------------------------------------------------------------

  // Marks the object for redrawing. True when its text field queued scroll events.
  bool Invalidate();
  void MarkAncestorsDirty();
  // Invalidates the pixels that it covers now.
  void InvalidateDrawnArea();
  // Turns the marks of this subtree into dirty rectangles of its surfaces, and frees what was built for the
  // old state.
  void CollectDirtyRects(const RenderState& parent);

  // ---- Bounds and hit tests ----------------------------------------------------------------------------

  Rect LocalBounds(bool withStrokes);
  // What it paints under the matrix, without its children.
  Rect ComputeBounds(const Matrix& toDevice);
  // The grid that is in force for it, given that of its parent.
  std::optional<Scale9> Scale9State(const Matrix& parentToDevice, const Scale9* parentGrid);
  // With its children, under its own matrix and then `parentMatrix`.
  Rect BoundsUnderMatrix(const Matrix& parentMatrix, bool edgeBounds);
  // With its children, in its own coordinates.
  Rect LocalTreeBounds(bool edgeBounds);
  // With its children: in its parent's coordinates, or through the parents in device coordinates.
  Rect BoundsThroughParents(bool throughParents, bool edgeBounds);
  // Those of something that can take the focus, in sub-pixels or its own twips; a button's are its hit
  // area's.
  Rect StageBounds(bool local);
  // Its drawing and its children, in window pixels.
  Rect ContentBounds();
  void SetScaleProperty(ClipProperty property, double value);

  // The topmost object of its subtree whose shape holds a point given in the sub-pixels of the stage.
  DisplayObject* HitTestTree(Point point, bool includeInvisible);
  // The same among the things that take the mouse: text fields, buttons, and sprites that act as buttons or,
  // with `anySprite`, all sprites. It may run scripts.
  DisplayObject* FindObjectUnderPoint(Point point, bool anySprite);

  // ---- Drawing -----------------------------------------------------------------------------------------

  std::unique_ptr<RenderNodes> renderNodes;

  // The context that its own render objects are built for.
  RasterContext& TargetRasterContext() const;
  // From version 8 an object that has no width or no height under the matrix shows nothing at all.
  bool IsSqueezedFlat(const Matrix& toDevice) const;
  // Builds them unless it has them. Null when there is nothing to show.
  RenderNodes* BuildRenderObjects(const RenderState& state, const Scale9* grid, Strokes strokes);
  void FreeRenderNodes();
  void FreeRenderNodesTree();

  void Render(DrawTarget target, const RenderState& parent, const Scale9* parentGrid = nullptr);
  // Its own content and then its children, under its own state and without its mask or its cache.
  void RenderOwnContent(const DrawTarget& target, RenderState& state, const Scale9* grid);
  // Adds the areas of `mask` to the pass and returns the clip that they make within the target's.
  const RasterFill* RenderMask(const DrawTarget& target, DisplayObject& mask,
                               const RenderState* maskParent = nullptr);
  // The timeline whose scripts govern it.
  Timeline* ScopeMovie() const;

  // ---- Accumulated states ------------------------------------------------------------------------------

  // That of its parent, from the stage down.
  RenderState ParentRenderState() const;
  // The same, while the point is carried into the caches on the way; nothing if it misses one.
  std::optional<RenderState> ParentRenderState(Point& point) const;
  // Only the matrix is filled in, from the parent up.
  RenderState ParentToDeviceState(bool skipCaches = false) const;
  // The origins of the enabled caches above it.
  Point SumCacheOffsets() const;
  // From window pixels to those of the caches that it is in, its own included.
  Point SubtractCacheOffsets(Point pixel) const;
  // To the window, in twips.
  Matrix DeviceMatrix() const;
  ColorTransform FullColorTransform() const;

  // ---- Cached surfaces (bitmap/) -----------------------------------------------------------------------

  // By the settings that were asked for, and by those of the last layout.
  bool HasBitmapCache() const;
  bool HadBitmapCache() const;
  // Null unless it is drawn through a bitmap.
  CachedSurface* EnabledCache() const;
  // The surface that its children draw into.
  RenderSurface* RenderSurfaceFor() const;
  // Those of its subtree with the margins of filters. It brings each cache's own bounds up to date.
  Rect BoundsWithCaches(const Matrix& parentToDevice);
  // Invalidates an area of the stage in the caches that the object is in.
  void InvalidateCachedAncestors(const Rect& area);

 private:
  friend class DetachedObject;
  friend class WeakDisplayObject;

  template <typename Field>
  void SetExtField(Field DisplayObjectExt::*field, Field value);
  DisplayObjectExt& OwnExt();
  void DropExt();
  bool DispatchOwnUnload();
  void ReleaseMaskPartner();
  void AddChildName(DisplayObject& child);
  void DropChildName(const DisplayObject& child);

  Display& display_;
  const DisplayObjectExt* ext_ = &DisplayObjectExt::kDefault;
  GcPtr<DisplayObject> parent_;
  GcPtr<DisplayObject> listOwner_;  // Whose list holds it: its parent's, except during a rewind.
  GcPtr<DisplayObject> firstChild_;
  GcPtr<DisplayObject> nextSibling_;
  GcPtr<DisplayObject> previousSibling_;
  // Where the last depth search ended. Tags and scripts mostly work through the depths in order, so
  // searching on from here takes constant time.
  GcPtr<DisplayObject> searchStart_;
  GcPtr<ChildNameIndex> childNames_;  // Only once a search by name has met many children.
  GcPtr<TextField> editText_;
  ScriptValue name_;
  std::shared_ptr<DisplayObject*> weakCell_;
};

}  // namespace lirra
