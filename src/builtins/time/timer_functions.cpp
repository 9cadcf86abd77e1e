// setInterval, setTimeout and the function that ends either.
#include <memory>
#include <utility>

#include "builtins/native_dispatch.h"
#include "builtins/time/interval_manager.h"
#include "net/security/security_context.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class TimerFunction { SetInterval, Clear, SetTimeout };

// The arguments are a function, or an object and the name of its method; the period; and those of the call.
void StartTimer(NativeCall& call, bool repeats) {
  if (!call.Given(1) || !(call.Arg(0).IsObject() || call.Arg(0).IsClipRef())) return;
  ScriptObject* target = call.Object(0);
  const int periodIndex = target && target->IsCallable() ? 1 : 2;
  if (!target || !call.Given(periodIndex)) return;

  auto timer = std::make_unique<IntervalTimer>();
  timer->target = call.Arg(0).Direct();
  if (!target->IsCallable()) timer->method = call.Name(1);
  timer->periodMs = call.Int(periodIndex);
  timer->repeats = repeats;
  SecurityContext* context = call.player.currentContext;
  if (context && context->version >= 8) timer->creator = context;
  if (!timer->arguments.Append(call.ArgsFrom(periodIndex + 1))) return;
  if (const auto id = call.player.intervals->Add(std::move(timer))) call.Return(*id);
}

}  // namespace

void NativeTimers(NativeCall& call) {
  switch (call.Method<TimerFunction>()) {
    case TimerFunction::SetInterval: return StartTimer(call, true);
    case TimerFunction::SetTimeout: return StartTimer(call, false);
    case TimerFunction::Clear: return call.player.intervals->Clear(call.Int(0));
  }
}

}  // namespace lirra
