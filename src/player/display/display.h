// The stage: the tree of display objects, the lists through which the frame cycle reaches every live clip,
// the queued actions and the surface that it is all drawn into.
//
// Depths up to 16383 belong to the timeline and those above to scripts. A clip that is removed while it has
// unload handlers is parked at -1 - depth, out of everyone's way, until they have run.
//
// Like the player, the display is a collector root: members held by value may keep collected pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/gc/gc_root.h"
#include "foundation/geometry/color.h"
#include "foundation/geometry/matrix.h"
#include "foundation/geometry/rect.h"
#include "foundation/memory.h"
#include "player/actions/action_list.h"
#include "player/display/timeline_list.h"
#include "player/view/view_state.h"
#include "render/dirty_rect_list.h"
#include "render/display_object.h"
#include "render/render_state.h"

namespace lirra {

class DibBitmap;
class Movie;
class Player;
class RasterContext;
class RenderSurface;
struct InlineImage;
struct PlacementRecord;

inline constexpr int kFirstScriptDepth = 16384;
// Scripts can remove what lies from their first depth up to, but not including, this one.
inline constexpr int kFirstReservedDepth = 0x104000;
inline constexpr int kMaxScriptDepth = 0x7EFFFFFD;
// Every walk over the tree recurses, so nothing is placed below this many ancestors.
inline constexpr int kMaxDisplayNesting = 256;

// The button that the mouse tracks. The place is remembered beside the object so that the same button,
// placed anew by its timeline, carries on in the same state.
struct TrackedButton {
  DisplayObject* object = nullptr;
  ButtonState state = ButtonState::None;
  DisplayObject* parent = nullptr;
  std::shared_ptr<CharacterRecord> character;
  int depth = 0;
  uint16_t ratio = 0;
};

enum class PointerOverText { No, Link, SelectableText };

// How bitmaps are sampled; the view passes these on to the raster context.
struct BitmapSwitches {
  bool noSmoothing = false;
  bool best = false;
};

struct StageScale {
  double x = 1;
  double y = 1;
};

class Display : public Pooled {
 public:
  explicit Display(Player& player);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  Player& player;
  std::unique_ptr<RenderSurface> surface;  // Over the back buffer.
  DisplayObject* root = nullptr;           // Its children are the levels.

  TimelineList clips;         // Every live timeline.
  TimelineList streamSounds;  // Those with a stream-sound channel.
  TimelineList loaders;       // Movies whose loader object still waits for "onLoadInit".

  // ---- Display list (player/display) -------------------------------------------------------------------

  DisplayObject* NewDisplayObject();
  // Null when the placement is refused, or when a script that it ran has removed the object again.
  DisplayObject* PlaceObject(DisplayObject& parent, const PlacementRecord& record);
  DisplayObject* MoveObject(DisplayObject& parent, const PlacementRecord& record);
  // True when the object is gone; false when it is absent, busy or parked.
  bool RemoveAtDepth(DisplayObject& parent, int depth);
  bool RemoveObject(DisplayObject& object);
  // Loads the movie into the place of a clip. False when that is not possible.
  bool ReplaceByMovie(Timeline& target, Movie& movie);
  // Removes the parked clips; called after each outermost run of actions.
  void RunPendingUnloads();
  bool HasPendingUnloads() const { return unloadsPending_; }
  // Moves a child to another depth, swapping it with the one that is there.
  void MoveChildDepth(DisplayObject& parent, int from, int to);
  // A backward seek sets the clip's children aside, replays its frames and then keeps the old children
  // that the replay has made again.
  void BeginRewind(DisplayObject& clip);
  void MergeRewoundChildren();
  void QueueConstruct(DisplayObject& object);
  void ForgetObject(DisplayObject& object);
  void SyncTextVariables(DisplayObject& subtree);
  InlineImage* InlineImageAtDepth(DisplayObject& clip, int depth);

  // ---- View (player/view) ------------------------------------------------------------------------------

  RenderState rootState;  // Its matrix is the stage matrix, from stage twips to sub-pixels.
  RasterContext* raster = nullptr;
  BitmapSwitches bitmapSwitches;

  // Fits the movie's twips into the window's pixels.
  void SetViewTransform(const Rect& movie, const Rect& window, QualityLevel quality, ScaleMode mode,
                        StageAlignment alignment);
  // Fits `area`, in the twips of `target`, onto a page.
  void ComputeViewMatrix(const DisplayObject& target, const Rect& area, const Rect& page,
                         QualityLevel quality);
  // From stage twips to window pixels.
  Matrix GetDeviceMatrix() const;
  // Window pixels to a pixel of the movie.
  StageScale GetScale() const;
  // Returns the context that was in use.
  RasterContext* SwapRasterContext(RasterContext* context);

  // ---- Actions (player/actions) ------------------------------------------------------------------------

  ActionLists actions;

  void QueueFrameActions(const BufferRef& code, Timeline& timeline);
  // For a timeline that goes away: cancels its blocks and takes it off every frame and list.
  void RemoveTimelineActions(Timeline& timeline);

  // ---- Repaint (player/repaint) ------------------------------------------------------------------------

  static constexpr uint32_t kDefaultBackground = 0xFFFFFFFF;
  static constexpr uint32_t kNoBackground = 0;  // The stage is drawn over what the buffer holds.

  uint32_t backgroundColor = kDefaultBackground;  // 0xAABBGGRR, as is the outline's.
  int backgroundPriority = 0;
  Rgba8 redrawOutlineColor{.red = 255, .alpha = 255};
  bool rebuildNeeded = false;  // Something was invalidated or removed since the last dirty walk.
  bool cachedSurfacesPresent = false;
  bool drawingIntoBitmapData = false;
  bool editTextUsesDeviceFonts = false;
  bool staticTextUsesDeviceFonts = false;  // A font that only names one of the system's has been read.
  bool UsesDeviceFonts() const { return editTextUsesDeviceFonts || staticTextUsesDeviceFonts; }
  std::optional<std::string> printTargetPath;
  DisplayObject* printedClip = nullptr;  // While it is set, nothing else is drawn.
  bool vectorOutput = false;             // Edges are built for a printer's paths.
  DirtyRectList screenRects;             // In pixels: what the window has yet to be given.

  void SetBackground(Rgba8 color, int priority);
  void ResetBackground();
  void SetSurfaceBitmap(DibBitmap* bitmap);
  void RefreshSurface();
  void InvalidateAll();
  // In sub-pixels.
  void InvalidateRect(const Rect& area);
  // Without an object, for the tracked button.
  void InvalidateFocusBounds(DisplayObject* object);
  // Runs the dirty walk.
  void RebuildIfNeeded();
  DirtyRectList CollectScreenRects();
  void DrawDirtyRegions();
  // Adds the focus frame to the surface's pass, if that is where it lies.
  void DrawFocusRect(RenderSurface& target);

  // ---- Mouse and focus (player/input) ------------------------------------------------------------------

  TrackedButton trackedButton;
  PointerOverText pointerOverText = PointerOverText::No;
  Rect focusBounds = Rect::Empty();  // Of the focus frame; empty while none shows.
  bool showFocusRect = true;         // For objects that have no setting of their own.

  // `owner` is the object that the frame lies around; its setting may be to show none.
  void ShowFocusFrame(DisplayObject& owner);
  void HideFocusFrame(DisplayObject* owner);
  // In window pixels. Plain sprites are found only with `anySprite`.
  DisplayObject* ObjectUnderPoint(Point point, bool anySprite);
  // The topmost object of any kind whose shape holds the point.
  DisplayObject* HitTestPoint(Point point);

 private:
  class Placement;
  class Rewind;

  bool RemoveUnlessBusy(DisplayObject& object);
  // True when handlers of the clip or of its descendants were queued.
  bool DispatchUnload(DisplayObject& clip);
  void ParkForUnload(DisplayObject& clip);
  void RenderRect(const Rect& pixels);
  void InstallStageMatrix(const Matrix& matrix, int factor);

  GcRoot gcRoot_;
  Rewind* rewind_ = nullptr;  // The innermost rewind under way.
  int instanceCount_ = 0;     // The last number used in an automatic name.
  int placementNesting_ = 0;
  int placementBudget_ = 0;  // How many more objects the outermost placement may make.
  bool unloadsPending_ = false;
  bool removeWithoutUnload_ = false;
};

}  // namespace lirra
