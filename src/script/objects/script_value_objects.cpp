// The operations of ScriptValue that need to know objects and the player.
#include "foundation/values/number_text.h"
#include "foundation/values/script_value.h"
#include "player/player.h"
#include "render/display_object.h"
#include "script/objects/clip_ref.h"
#include "script/objects/sandbox.h"
#include "script/objects/script_object.h"

namespace lirra {

ScriptValue ScriptValue::FromObject(ScriptObject* object) {
  if (!object || !Sandbox::CanAccessObjectQuietly(object->GetPlayer(), *object)) return Undefined();
  return object->GetTimeline() ? FromClipRef(object->GetClipRef()) : FromObjectUnchecked(object);
}

DisplayObject* ScriptValue::ToDisplayObject() const {
  const ScriptObject* object = IsClipRef() ? AsClipRef()->ResolveChecked() : ObjectOrNull();
  return object ? object->GetDisplayObject() : nullptr;
}

double ScriptValue::ConvertToNumber(Player& player) const { return player.ValueToNumber(*this); }

int32_t ScriptValue::ConvertToInt32(Player& player) const { return Number::DoubleToInt32(ToNumber(player)); }

}  // namespace lirra
