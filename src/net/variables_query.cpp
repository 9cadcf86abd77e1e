#include "net/variables_query.h"

#include <string_view>

#include "foundation/gc/rooted.h"
#include "foundation/text/str_buf.h"
#include "foundation/values/script_string.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {

void AppendVariablesAsQuery(std::string& text, ScriptObject& object, int version, bool noQuestionMark) {
  Player& player = object.GetPlayer();
  const RootedObject<> keepAlive(&object);
  const bool hasQuery = text.find_first_of("&=?") != std::string::npos;
  std::string_view separator = hasQuery ? "&" : noQuestionMark ? "" : "?";

  StrBuf pairs;
  object.ForEachSlot([&](const PropertySlot& slot) {
    if (slot.Has(SlotFlags::DontEnum)) return;
    const std::string name = slot.name->ToCString();
    if (name.starts_with('$')) return;
    const std::string value = player.ValueToText(slot.Value());
    const bool useCodePage = player.UseCodepage();
    pairs.Append(separator);
    pairs.AppendUrlEncoded(name, version, true, useCodePage);
    pairs.AppendChar('=');
    pairs.AppendUrlEncoded(value, version, true, useCodePage);
    separator = "&";
  });
  text += pairs.Str();
}

}  // namespace lirra
