#include "builtins/clips/clip_measures.h"

#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/raster/raster_context.h"
#include "script/objects/native_call.h"

namespace lirra::ClipMeasures {
namespace {

DisplayObject* ObjectNamedByArgument(NativeCall& call) {
  const Timeline* target = call.player.FindTargetChecked(call.clip, call.Text(0));
  return target ? target->displayObject.Get() : nullptr;
}

// The point is in the coordinates of level 0.
bool HitsPoint(NativeCall& call, DisplayObject& clip) {
  Player& player = call.player;
  const Point local{call.Twips(0), call.Twips(1)};
  const bool byShape = call.BoolOr(2, false);
  const DisplayObject* root = player.rootMovie->displayObject;
  if (!root || clip.IsRemoved()) return false;

  const Point point = player.LocalToGlobal(*root, local, byShape);
  if (byShape) return clip.HitTestTree(player.display->raster->ScalePoint(point), true) != nullptr;
  return player.ClipStageBounds(clip).ContainsPoint(point);
}

}  // namespace

void ConvertPoint(NativeCall& call, DisplayObject& clip, Direction direction) {
  const ScriptObject* object = call.Count() == 1 ? call.Object(0) : nullptr;
  PropertySlot* x = object ? object->FindSlotByName("x") : nullptr;
  PropertySlot* y = object ? object->FindSlotByName("y") : nullptr;
  if (!x || !y || !x->Value().IsNumber() || !y->Value().IsNumber()) return;

  Player& player = call.player;
  const auto twipsIn = [](const PropertySlot& slot) {
    return WrapToInt32(slot.Value().AsNumber() * kTwipsPerPixel);
  };
  const Point given{twipsIn(*x), twipsIn(*y)};
  const Point converted = direction == Direction::ToGlobal ? player.LocalToGlobal(clip, given)
                                                           : player.GlobalToLocal(clip, given);
  x->value = player.NumberToValue(converted.x * kPixelsPerTwip);
  y->value = player.NumberToValue(converted.y * kPixelsPerTwip);
}

bool HitTest(NativeCall& call, DisplayObject& clip) {
  if (call.Has(1)) return HitsPoint(call, clip);
  DisplayObject* other = call.Has(0) ? ObjectNamedByArgument(call) : nullptr;
  return other && !clip.IsRemoved() &&
         Rect::Intersects(call.player.ClipStageBounds(clip), call.player.ClipStageBounds(*other));
}

void GetBounds(NativeCall& call, DisplayObject& clip, bool withoutStrokes) {
  Player& player = call.player;
  const DisplayObject* space = call.Has(0) ? ObjectNamedByArgument(call) : &clip;
  if (!space || clip.IsRemoved()) return;

  const Rect own = clip.LocalTreeBounds(withoutStrokes);
  Rect bounds = space == &clip ? own : Rect::Empty();
  for (int corner = 0; corner < 4 && space != &clip && !own.IsEmpty(); ++corner) {
    bounds.AddPoint(player.GlobalToLocal(*space, player.LocalToGlobal(clip, own.AnchorPoint(corner))));
  }

  ScriptObject* result = player.NewObjectOfClass("Object");
  result->Set("xMin", bounds.xmin * kPixelsPerTwip);
  result->Set("xMax", bounds.xmax * kPixelsPerTwip);
  result->Set("yMin", bounds.ymin * kPixelsPerTwip);
  result->Set("yMax", bounds.ymax * kPixelsPerTwip);
  call.Return(result);
}

int64_t BytesLoaded(const Timeline& clip) {
  return clip.IsMainTimeline() ? clip.movie->BytesLoaded() : std::ssize(clip.Tags().Bytes());
}

int64_t BytesTotal(const Timeline& clip) {
  return clip.IsMainTimeline() ? clip.movie->BytesTotal() : clip.Tags().end - clip.Tags().offset;
}

}  // namespace lirra::ClipMeasures
