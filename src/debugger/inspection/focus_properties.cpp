#include "debugger/inspection/focus_properties.h"

#include "debugger/debugger_client.h"
#include "debugger/inspection/object_table.h"
#include "debugger/link/debug_buffer.h"
#include "debugger/link/protocol.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {

void FocusProperties::SetObject(int32_t id) {
  id_ = id;
  for (RootedValue& value : sent_) value.Clear();
  SendChanges();
}

void FocusProperties::SendChanges() {
  Player& player = client_.player;
  Timeline* clip = Clip();
  for (size_t i = 0; clip && i < sent_.size(); ++i) {
    const std::optional<ScriptValue> value = player.GetClipProperty(clip, static_cast<ClipProperty>(i));
    if (!value || player.LooseEquals(*value, sent_[i])) continue;
    sent_[i] = *value;
    client_.Send(DebugOutMessage::PropertyChanged,
                 DebugBuffer().U32(id_).U16(i).Text(player.ValueToScriptString(*value)->Utf8()));
  }
}

void FocusProperties::Set(uint32_t index, ScriptValue value) {
  Timeline* clip = Clip();
  if (!clip || index >= sent_.size()) return;
  client_.player.SetClipPropertyValue(clip, static_cast<ClipProperty>(index), value);
  SendChanges();
}

Timeline* FocusProperties::Clip() const {
  const ScriptObject* object = client_.Objects().Find(id_);
  return object && object->GetDisplayObject() ? object->GetTimeline() : nullptr;
}

}  // namespace lirra
