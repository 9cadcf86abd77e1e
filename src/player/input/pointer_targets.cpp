// What lies under the mouse, and what drags and text links make of it.

#include <memory>
#include <utility>

#include "player/display/display.h"
#include "player/loading/load_request.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "render/render_surface.h"
#include "script/objects/script_object.h"
#include "text/text_field.h"

namespace lirra {

DisplayObject* Display::ObjectUnderPoint(Point point, bool anySprite) {
  const Point subPixel = raster->ScalePoint(point);
  return surface->bounds.ContainsPoint(subPixel) ? root->FindObjectUnderPoint(subPixel, anySprite) : nullptr;
}

DisplayObject* Display::HitTestPoint(Point point) { return root->HitTestTree(raster->ScalePoint(point), false); }

void Player::UpdateDropTarget() {
  DisplayObject* dragged = drag.object.Get();
  if (!dragged) return;
  // The dragged clip is always under the mouse, and would hide the answer.
  const bool visible = dragged->flags.visible;
  dragged->flags.visible = false;
  const DisplayObject* below = display->ObjectUnderPoint(mouse.position, true);
  dragged->flags.visible = visible;
  if (dragged->IsRemoved()) return;

  Timeline* clip = below ? below->timeline.Get() : nullptr;
  const bool named = clip && clip->displayObject && clip->displayObject->Name().IsString();
  dragged->SetDropTarget(named ? std::optional(GetTargetPath(clip, PathSyntax::Slash)) : std::nullopt);
}

void Player::UpdateLinkStyles(DisplayObject& subtree, Point point) {
  if (TextField* field = subtree.EditText()) field->ApplyLinkStyles(subtree.SubtractCacheOffsets(point));
  for (DisplayObject* child = subtree.FirstChild(); child; child = child->NextSibling())
    UpdateLinkStyles(*child, point);
}

void Player::QueueLinkRequest(bool newWindow) {
  if (menuLink.url.empty()) return;
  auto request = std::make_unique<LoadRequest>();
  request->url = menuLink.url;
  request->target = newWindow ? "_blank" : menuLink.target.empty() ? "_self" : menuLink.target;
  request->requester = std::exchange(menuLink.context, nullptr);
  const Timeline* clip = std::exchange(menuLink.clip, {}).Get();
  if (clip && clip->scriptObject) request->clipRef = clip->scriptObject->GetClipRef();
  QueueLoadRequest(std::move(request));
}

}  // namespace lirra
