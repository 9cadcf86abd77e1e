// Builds the frame in which a script function's body runs. Most functions keep everything in registers, and
// their entry is taken in line by the two call paths; a function with locals, "arguments", "super" or other
// preloads is finished out of line.
#pragma once

#include <algorithm>
#include <span>

#include "debugger/debugger_client.h"
#include "foundation/values/script_value.h"
#include "net/security/security_context.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/clip_object.h"
#include "script/objects/function_code.h"
#include "script/objects/function_object.h"
#include "script/objects/running_rules.h"
#include "script/objects/sandbox.h"
#include "script/objects/scope_chain.h"

namespace lirra {

class FunctionObject;
class Player;
class ScriptObject;
class Timeline;

// A call whose function has been found.
struct Invocation {
  ScriptObject* function = nullptr;
  // May be a super object.
  ScriptObject* thisObject = nullptr;
  // For an inherited method: the object in the prototype chain just below the one that holds it.
  ScriptObject* heir = nullptr;
  Timeline* callingClip = nullptr;
  bool construct = false;
  bool superConstruct = false;
};

namespace function_entry {

[[gnu::always_inline]] inline int VersionOfFunction(const Player& player, const FunctionObject& function) {
  const Timeline* clip = function.definingClip;
  return clip && !clip->IsDisposed() && clip->movie ? clip->movie->ContentVersion()
                                                    : player.CurrentContentVersion();
}

// The first clip of the chain as ScopeChain::FirstClip finds it. Mostly the first clip met is open to the
// running domain and is the answer; any other is left to the full search, from that node on.
[[gnu::always_inline]] inline Timeline* FirstClipOf(Player& player, const ScopeNode* chain) {
  for (chain = chain ? chain->PastPlainNodes() : nullptr; chain; chain = chain->Outer()) {
    const ScriptObject* object = chain->ObjectInHand();
    Timeline* clip = nullptr;
    if (chain->RefersToClip()) {
      // A node refers to the object of a clip, whose timeline is read here as GetTimeline would read it.
      const Timeline* timeline = object ? static_cast<const ClipObject*>(object)->timeline.Get() : nullptr;
      if (timeline && !timeline->IsDisposed()) clip = const_cast<Timeline*>(timeline);
    } else {
      clip = object ? object->GetTimeline() : nullptr;
      if (!clip) continue;
    }
    if (clip && !Running::IsLibraryMovie(*clip) && Sandbox::IsInCurrentDomain(player, *object)) return clip;
    return ScopeChain::FirstClip(player, chain);
  }
  return nullptr;
}

// Before version 6 a function works on the clip that calls it; from then on, on the one that defined it.
template <bool kBefore6>
[[gnu::always_inline]] inline Timeline* TargetOfBody(Player& player, const FunctionObject& function,
                                                     const Invocation& call) {
  const auto caller = [&call]() -> Timeline* {
    return call.callingClip && !call.callingClip->IsDisposed() ? call.callingClip : nullptr;
  };
  if constexpr (kBefore6) {
    if (Timeline* thisClip = call.thisObject ? call.thisObject->GetTimeline() : nullptr) return thisClip;
    if (Timeline* clip = caller()) return clip;
  }
  Timeline* definer = FirstClipOf(player, function.scope);
  return definer ? definer : caller();
}

// The function's own context, unless it is one that acts for others.
[[gnu::always_inline]] inline SecurityContext* ContextOfBody(const Player& player, const Timeline* clip,
                                                             SecurityContext* own) {
  return own && !own->isCopy ? own : ContextForQueuedCode(player, clip, own);
}

// Before version 6 a function sees the global object and its target, not the scope it was defined in.
ScopeNode* TimelineScope(Player& player, const RunFrame& frame);

// Only from version 6 is a function a closure.
[[gnu::always_inline]] inline ScopeNode* ScopeOfBody(Player& player, const RunFrame& frame) {
  ScopeNode* scope = frame.version < 6 ? TimelineScope(player, frame) : frame.function->scope.Get();
  return frame.activation ? ScopeChain::PushLocals(player.gc, *frame.activation, scope) : scope;
}

// A body that can name "this", a construction (whose value it is) and a debugger's view of the frame take it
// as any value of the object is made. For other bodies the frame only holds the object, alive, for the call.
// A plain object of the running domain is its own value.
[[gnu::always_inline]] inline ScriptValue ThisValueOf(const Player& player, const FunctionCode& code,
                                                      const Invocation& call) {
  ScriptObject* self = call.thisObject;
  if (!self) return ScriptValue::Undefined();
  while (ScriptObject* inner = self->WrappedObject()) self = inner;
  if (code.namesThis || call.construct || player.debugger->IsActive()) {
    if (self->IsOrdinary() && Sandbox::IsInCurrentDomain(player, *self))
      return ScriptValue::FromObjectUnchecked(self);
    return ScriptValue::FromObject(self);
  }
  return ScriptValue::FromObjectUnchecked(self);
}

// For a function whose parameters all live in registers that the frame has, and which keeps no arguments.
// `next()` gives one argument after the other, from argument 0.
template <class Next>
[[gnu::always_inline]] inline void BindRegisters(RunFrame& frame, const FunctionCode& code,
                                                 size_t argumentCount, Next next) {
  const std::span<const FunctionParameter> parameters = code.Parameters();
  const size_t bound = std::min(argumentCount, parameters.size());
  ScriptValue* const registers = frame.registers.data();
  for (size_t i = 0; i < bound; ++i) {
    const ScriptValue value = next();
    registers[parameters[i].registerNumber] = value;
  }
  for (size_t i = bound; i < argumentCount; ++i) next();
}

// The rest of the entry of a function with locals, "arguments", "super" or other preloads: the stack holds
// the arguments, argument 0 on top, or they are given. The call is a copy, so that the common entry can keep
// its own in registers.
void EnterFully(Player& player, RunFrame& frame, Invocation call, size_t argumentCount);
void EnterFully(Player& player, RunFrame& frame, Invocation call, std::span<const ScriptValue> arguments);

// The arguments that are on the value stack are counted in its height at the start of the frame. The entry of
// a function from before version 6 is made apart, so that the common one tests the version once.
template <bool kBefore6, class Next, class Arguments>
[[gnu::always_inline]] inline void EnterAs(Player& player, FunctionObject& function, const Invocation& call,
                                           int version, size_t argumentCount, size_t argumentsOnStack, Next next,
                                           Arguments arguments) {
  const FunctionCode& code = *function.code;
  Timeline* clip = TargetOfBody<kBefore6>(player, function, call);

  RunFrame& frame = player.runFrames.PushCall(player.gc);
  frame.kind = call.construct ? FrameKind::Construct : FrameKind::Call;
  frame.version = static_cast<uint8_t>(version);
  frame.function = &function;
  frame.constants = function.constants;
  frame.clip = clip;
  frame.context = ContextOfBody(player, clip, function.Domain());
  frame.code = &code.body;
  frame.position = code.body.offset;
  frame.limit = code.body.end;
  frame.stackBase = static_cast<uint32_t>(player.valueStack.Size() - argumentsOnStack + call.construct);
  frame.mayCreateActivation = code.needsActivation;
  if (!code.bindsRegistersOnly) [[unlikely]]
    return EnterFully(player, frame, call, arguments);
  // Such a function makes no activation object.
  frame.scope = kBefore6 ? TimelineScope(player, frame) : function.scope.Get();
  frame.AllocateCells(code.registerCount, 0);
  frame.thisValue = ThisValueOf(player, code, call);
  BindRegisters(frame, code, argumentCount, next);
  // It preloads nothing else.
  if (code.preloads && frame.registers.size() > 1) frame.registers[1] = frame.thisValue;
}

// The same for a function from before version 6, with the arguments on the stack or given. The call is a copy,
// and nothing of the common entry's own is passed, so that it can keep all it holds in registers.
void EnterBefore6(Player& player, FunctionObject& function, Invocation call, int version, size_t argumentCount);
void EnterBefore6(Player& player, FunctionObject& function, Invocation call, int version,
                  std::span<const ScriptValue> arguments);

template <class Next, class Arguments>
[[gnu::always_inline]] inline void Enter(Player& player, FunctionObject& function, const Invocation& call,
                                         size_t argumentCount, size_t argumentsOnStack, Next next,
                                         Arguments arguments) {
  const int version = VersionOfFunction(player, function);
  if (version < 6) [[unlikely]]
    return EnterBefore6(player, function, call, version, arguments);
  EnterAs<false>(player, function, call, version, argumentCount, argumentsOnStack, next, arguments);
}

}  // namespace function_entry

// Pushes the frame and takes the arguments off the value stack, which must hold them all.
[[gnu::always_inline]] inline void EnterScriptFunction(Player& player, FunctionObject& function,
                                                       const Invocation& call, size_t argumentCount) {
  ScriptStack& stack = player.valueStack;
  // Argument 0 is on top.
  function_entry::Enter(
      player, function, call, argumentCount, argumentCount, [&stack] { return stack.Pop(); }, argumentCount);
}

// The same with arguments from elsewhere, argument 0 first.
[[gnu::always_inline]] inline void EnterScriptFunction(Player& player, FunctionObject& function,
                                                       const Invocation& call,
                                                       std::span<const ScriptValue> arguments) {
  size_t i = 0;
  function_entry::Enter(
      player, function, call, arguments.size(), 0, [&] { return arguments[i++]; }, arguments);
}

}  // namespace lirra
