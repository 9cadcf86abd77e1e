#include "script/objects/make_value.h"

#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {

ScriptValue MakeValue(Player& player, double number) { return player.NumberToValue(number); }

ScriptValue MakeValue(Player& player, std::string_view text) {
  return ScriptValue::FromCString(player.gc, text, player.CurrentContentVersion());
}

ScriptValue MakeValue(Player& player, std::u16string_view text) {
  return ScriptValue::FromUtf16(player.gc, text, player.CurrentContentVersion());
}

ScriptValue MakeValue(Player&, ScriptObject* object) { return ScriptValue::FromObject(object); }

ScriptValue MakeValue(Player& player, Timeline* clip) {
  return clip ? ScriptValue::FromClipRef(player.EnsureScriptObject(*clip).GetClipRef())
              : ScriptValue::Undefined();
}

}  // namespace lirra
