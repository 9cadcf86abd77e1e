#include "script/objects/native_call.h"

#include "debugger/debugger_client.h"
#include "foundation/geometry/point.h"
#include "foundation/numbers/int_conversion.h"
#include "player/player.h"
#include "script/objects/clip_ref.h"

namespace lirra {

int NativeCall::Version() const { return player.CurrentContentVersion(); }

int32_t NativeCall::Twips(int i) const { return TruncateToInt32(Number(i) * kTwipsPerPixel); }
bool NativeCall::Bool(int i) const { return player.ValueToBoolean(Arg(i)); }
std::string NativeCall::Text(int i) const { return player.ValueToText(Arg(i)); }
ScriptString* NativeCall::String(int i) const { return player.ValueToScriptString(Arg(i)); }
ScriptValue NativeCall::Name(int i) const { return player.AsNameAtom(Arg(i)); }
ScriptObject* NativeCall::Object(int i) const { return player.ValueToObject(Arg(i)); }

ScriptObject* NativeCall::Function(int i) const {
  ScriptObject* object = Arg(i).ObjectOrNull();
  return object && object->IsCallable() ? object : nullptr;
}

Timeline* NativeCall::Clip(int i) const {
  const ScriptObject* object = ObjectIn(Arg(i));
  return object ? object->GetTimeline() : nullptr;
}

Timeline* NativeCall::ThisClip() const {
  const ScriptObject* object = This();
  return object ? object->GetTimeline() : nullptr;
}

void NativeCall::ReportConstructed(ScriptObject& object) const {
  if (player.debugger->IsConnected()) player.debugger->ReportWatchedProperties(object);
}

ScriptObject* NativeCall::ClipObjectIn(ScriptValue clipRef) { return clipRef.AsClipRef()->Resolve(); }

}  // namespace lirra
