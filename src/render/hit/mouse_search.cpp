// Finds what takes the mouse at a point. The walk goes from the bottom up, and each find replaces the last.
//
// Reading a sprite's "hitArea" may run a getter that changes the tree. An object that it removes stays
// readable and has no siblings left, so the walk of that list merely ends early.

#include "net/security/security_scope.h"
#include "player/movie/character_record.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "render/hit/hit_area_parts.h"
#include "render/hit/hit_probe.h"
#include "render/raster/raster_context.h"
#include "script/objects/script_object.h"
#include "text/text_field.h"

namespace lirra {
namespace {

DisplayObject* HitAreaOf(DisplayObject& sprite) {
  ScriptObject* clip = sprite.timeline->scriptObject;
  if (!clip) return nullptr;
  Player& player = sprite.GetPlayer();
  const SecurityScope scope = SecurityScope::FromObject(player, clip);
  const ScriptObject* area = player.ValueToObject(player.GetMemberByName(*clip, "hitArea").value);
  return area ? area->GetDisplayObject() : nullptr;
}

bool HitsButton(DisplayObject& button, const HitProbe& probe) {
  HitAreaParts parts(button);
  while (DisplayObject* part = parts.Next()) {
    if (probe.HitsHitAreaPart(*part)) return true;
  }
  return false;
}

class MouseSearch {
 public:
  explicit MouseSearch(bool anySprite) : anySprite_(anySprite) {}

  DisplayObject* Found() const { return found_ && !found_->IsRemoved() ? found_ : nullptr; }

  void Visit(DisplayObject& object, const HitProbe& above) {
    if (!object.flags.visible || !MayTakeMouse(object)) return;
    std::optional<Scale9> grid;
    const std::optional<HitProbe> probe = above.Enter(object, grid);
    if (!probe) return;

    if (object.EditText() && !VisitTextField(object, *probe)) return;
    if (anySprite_ && object.IsSprite() && object.timeline) return VisitAnySprite(object, above, *probe);
    if (object.HasEventMaskBits()) return VisitButtonSprite(object, above);
    if (object.Is(CharacterType::Button) && HitsButton(object, *probe)) found_ = &object;
    VisitChildren(object, *probe);
    HitProbe::ForEachClipLayer(object, [&](DisplayObject& layer) { Visit(layer, probe->ButtonsOnly()); });
  }

 private:
  // Most objects are plain shapes, and this search runs in every frame.
  static bool MayTakeMouse(const DisplayObject& object) {
    return object.FirstChild() || object.IsSprite() || object.EditText() || object.Is(CharacterType::Button);
  }

  void VisitChildren(DisplayObject& object, const HitProbe& probe) {
    probe.ForEachUnclippedChild(object, [&](DisplayObject& child) { Visit(child, probe); });
  }

  // True when its inline images are still to be searched.
  bool VisitTextField(DisplayObject& object, const HitProbe& probe) {
    TextField& field = *object.EditText();
    if (field.IsSelectable()) {
      if (probe.HitsTextBox(object)) found_ = &object;
      return field.HasInlineImages();
    }
    if (!field.LinkAtPoint(object.TargetRasterContext().ScalePointDown(probe.Position()))) return true;
    found_ = &object;
    return false;
  }

  // Buttons and text fields go before any sprite, and an outer sprite before those inside it.
  void VisitAnySprite(DisplayObject& sprite, const HitProbe& above, const HitProbe& probe) {
    VisitChildren(sprite, probe);
    if ((!found_ || found_->IsSprite()) && above.HitTestTree(sprite, false)) found_ = &sprite;
  }

  // Such a sprite takes the mouse for all that is inside it.
  void VisitButtonSprite(DisplayObject& sprite, const HitProbe& above) {
    DisplayObject* area = HitAreaOf(sprite);
    if (area ? area->HitTestTree(above.StagePosition(), true) : above.HitTestTree(sprite, false)) found_ = &sprite;
  }

  const bool anySprite_;
  DisplayObject* found_ = nullptr;
};

}  // namespace

DisplayObject* DisplayObject::FindObjectUnderPoint(Point point, bool anySprite) {
  MouseSearch search(anySprite);
  if (const std::optional<HitProbe> probe = HitProbe::Above(*this, point)) search.Visit(*this, *probe);
  return search.Found();
}

}  // namespace lirra
