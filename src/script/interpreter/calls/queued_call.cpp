#include "script/interpreter/calls/queued_call.h"

#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {

QueuedCall::QueuedCall(Player& player, const CallRequest& request, size_t argumentCount)
    : thisObject_(ScriptValue::FromObject(request.thisObject)),
      function_(ScriptValue::FromObject(request.function)),
      clip_(ScriptValue::FromObject(request.clip ? &player.EnsureScriptObject(*request.clip) : nullptr)),
      name_(request.name),
      construct_(request.construct),
      resolve_(request.resolve),
      silent_(request.silent) {
  for (size_t i = 0; i < argumentCount; ++i) {
    if (!arguments_.Push(player.valueStack.Peek(i))) break;
  }
  player.valueStack.Drop(argumentCount);
}

void QueuedCall::Perform(Player& player) {
  bool gone = false;
  const auto resolve = [&](ScriptValue reference) {
    ScriptObject* object = player.ValueToObject(reference);
    gone |= !object && !reference.IsUndefined();
    return object;
  };
  const ScriptObject* clip = resolve(clip_);
  const CallRequest request{.thisObject = resolve(thisObject_),
                            .name = name_,
                            .function = resolve(function_),
                            .clip = clip ? clip->GetTimeline() : nullptr,
                            .construct = construct_,
                            .resolve = resolve_,
                            .silent = silent_};
  if (!gone) player.Invoke(request, arguments_.Span());
}

}  // namespace lirra
