// A point on its way down the display tree, and the tests of it against one object. The tests use the very
// edges that are drawn, so what is hit is what shows; where those are missing or stale they build their own.
// No script runs here.
#pragma once

#include <optional>

#include "foundation/geometry/point.h"
#include "render/display_object.h"
#include "render/render_state.h"
#include "render/scale9.h"

namespace lirra {

class HitProbe {
 public:
  // A point in the sub-pixels of the stage, as the object's parent has it; nothing if it misses a cache on
  // the way.
  static std::optional<HitProbe> Above(DisplayObject& object, Point point);

  // The probe as a child has it; nothing when the child's mask or cache shuts the point out. The child's
  // scale-9 mapping is kept in `grid`.
  std::optional<HitProbe> Enter(DisplayObject& child, std::optional<Scale9>& grid) const;
  // The same where its mask, cache and grid do not count.
  HitProbe Under(DisplayObject& child) const;
  // Within masks and clip layers, which do not show, only sprites that act as buttons can be hit.
  HitProbe ButtonsOnly() const;

  // In the sub-pixels of the surface that is drawn into here.
  Point Position() const { return point_; }
  Point StagePosition() const { return stagePoint_; }
  // These three take the object whose probe this is. The first leaves its children out.
  bool Hits(DisplayObject& object) const;
  bool HitsTextBox(DisplayObject& field) const;
  // Whether the point is in the area that the object lets through as a mask.
  bool IsInsideOutline(DisplayObject& object) const;

  // Takes a part of the hit area of the button whose probe this is.
  bool HitsHitAreaPart(DisplayObject& part) const;

  // The topmost object in the subtree of a child that is hit.
  DisplayObject* HitTestTree(DisplayObject& child, bool includeInvisible) const;

  // Calls visit(child) from the bottom up, but not for clip layers nor for what they hide from the point.
  template <typename Visit>
  void ForEachUnclippedChild(DisplayObject& object, Visit visit) const {
    for (DisplayObject* child = NextUnclipped(object.FirstChild()); child; child = NextUnclipped(child->NextSibling())) {
      visit(*child);
    }
  }
  // Calls visit(layer) for the clip layers, except those in the range of another.
  template <typename Visit>
  static void ForEachClipLayer(DisplayObject& object, Visit visit) {
    for (DisplayObject* child = object.FirstChild(); child;) {
      const bool clips = child->Ext().clipDepth != 0;
      if (clips) visit(*child);
      child = clips ? FirstBeyondRangeOf(*child) : child->NextSibling();
    }
  }

 private:
  HitProbe(const RenderState& state, Point point, bool stale) : state_(state), point_(point), stale_(stale) {}

  static DisplayObject* FirstBeyondRangeOf(const DisplayObject& layer);
  DisplayObject* NextUnclipped(DisplayObject* child) const;
  bool IsInsideMaskOf(DisplayObject& masked) const;
  bool HitsShape(DisplayObject& object) const;
  int WindingNumber(DisplayObject& object) const;
  const RenderNodes* NodesOf(DisplayObject& object, Strokes strokes) const;

  RenderState state_;
  const Scale9* grid_ = nullptr;
  Point point_;
  Point stagePoint_ = point_;
  bool stale_;  // Something from here up has changed since it was drawn.
  bool buttonsOnly_ = false;
};

}  // namespace lirra
