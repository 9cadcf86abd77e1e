#include "script/interpreter/calls/function_entry.h"

#include <algorithm>

#include "debugger/debugger_client.h"
#include "net/security/security_context.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/display_object.h"
#include "script/objects/function_code.h"
#include "script/objects/function_object.h"
#include "script/objects/scope_chain.h"

namespace lirra {
namespace {

[[gnu::always_inline]] inline int VersionOfFunction(const Player& player, const FunctionObject& function) {
  const Timeline* clip = function.definingClip;
  return clip && !clip->IsDisposed() && clip->movie ? clip->movie->ContentVersion()
                                                    : player.CurrentContentVersion();
}

// Before version 6 a function works on the clip that calls it; from then on, on the one that defined it.
[[gnu::always_inline]] inline Timeline* TargetOfBody(Player& player, const FunctionObject& function,
                                                     const Invocation& call, int version) {
  const auto caller = [&call]() -> Timeline* {
    return call.callingClip && !call.callingClip->IsDisposed() ? call.callingClip : nullptr;
  };
  if (version < 6) {
    if (Timeline* thisClip = call.thisObject ? call.thisObject->GetTimeline() : nullptr) return thisClip;
    if (Timeline* clip = caller()) return clip;
  }
  Timeline* definer = ScopeChain::FirstClip(player, function.scope);
  return definer ? definer : caller();
}

// The function's own context, unless it is one that acts for others.
[[gnu::always_inline]] inline SecurityContext* ContextOfBody(const Player& player, const Timeline* clip,
                                                             SecurityContext* own) {
  return own && !own->isCopy ? own : ContextForQueuedCode(player, clip, own);
}

// Before version 6 a function sees the global object and its target, not the scope it was defined in.
[[gnu::noinline]] ScopeNode* TimelineScope(Player& player, const RunFrame& frame) {
  ScopeNode* scope = ScopeChain::Push(player.gc, player.GetGlobalObject(), nullptr);
  return ScopeChain::Push(player.gc, frame.clip ? &player.EnsureScriptObject(*frame.clip) : nullptr, scope);
}

// Only from version 6 is a function a closure.
[[gnu::always_inline]] inline ScopeNode* ScopeOfBody(Player& player, const RunFrame& frame) {
  ScopeNode* scope = frame.version < 6 ? TimelineScope(player, frame) : frame.function->scope.Get();
  return frame.activation ? ScopeChain::Push(player.gc, frame.activation, scope) : scope;
}

// A body that can name "this", a construction (whose value it is) and a debugger's view of the frame take it
// as any value of the object is made. For other bodies the frame only holds the object, alive, for the call.
bool SeesThis(const Player& player, FunctionFlags flags, const Invocation& call) {
  return !flags.suppressThis || flags.preloadThis || call.construct || player.debugger->IsActive();
}

void DefineLocal(RunFrame& frame, ScriptValue name, ScriptValue value, SlotFlags flags = SlotFlags::None) {
  if (frame.activation) frame.activation->SetMember(name, value, flags);
}

// `next()` gives one argument after the other, from argument 0.
template <class Next>
[[gnu::always_inline]] inline void BindArguments(RunFrame& frame, const FunctionCode& code,
                                                 size_t argumentCount, Next next) {
  const std::span<const FunctionParameter> parameters = code.Parameters();
  for (size_t i = 0; i < std::max(argumentCount, parameters.size()); ++i) {
    const ScriptValue value = i < argumentCount ? next() : ScriptValue::Undefined();
    if (i < frame.arguments.size()) frame.arguments[i] = value;
    if (i >= parameters.size()) continue;
    const size_t number = parameters[i].registerNumber;
    if (number == 0) {
      DefineLocal(frame, parameters[i].name, value);
    } else if (number < frame.registers.size() && i < argumentCount) {
      frame.registers[number] = value;
    }
  }
}

// The same for a function whose parameters all live in registers and which keeps no arguments.
template <class Next>
[[gnu::always_inline]] inline void BindRegisters(RunFrame& frame, const FunctionCode& code, size_t argumentCount,
                                                 Next next) {
  const std::span<const FunctionParameter> parameters = code.Parameters();
  const size_t bound = std::min(argumentCount, parameters.size());
  for (size_t i = 0; i < bound; ++i) {
    const ScriptValue value = next();
    const size_t number = parameters[i].registerNumber;
    if (number < frame.registers.size()) frame.registers[number] = value;
  }
  for (size_t i = bound; i < argumentCount; ++i) next();
}

[[gnu::always_inline]] inline ScriptValue ThisValueOf(const Player& player, FunctionFlags flags,
                                                      const Invocation& call) {
  ScriptObject* self = call.thisObject;
  if (!self) return ScriptValue::Undefined();
  while (ScriptObject* inner = self->WrappedObject()) self = inner;
  if (SeesThis(player, flags, call)) [[likely]]
    return ScriptValue::FromObject(self);
  return ScriptValue::FromObjectUnchecked(self);
}

// A lookup through n wrappers starts at the prototype n + 1 links above "this", so one is added for each link
// between "this" and the object that holds the running method.
[[gnu::noinline]] ScriptObject* MakeSuperObject(Player& player, const Invocation& call) {
  ScriptObject* super = call.thisObject;
  int wrappers = 1;
  if (call.heir) {
    const ScriptObject* object = &super->Innermost();
    for (; object && object != call.heir && wrappers < kPrototypeWalkLimit; ++wrappers) {
      object = object->CachedPrototype();
    }
    for (object = super->WrappedObject(); object; object = object->WrappedObject()) --wrappers;
  }
  do {
    ScriptObject* wrapper = player.NewObject();
    wrapper->SetWrappedObject(*super);
    super = wrapper;
  } while (--wrappers > 0);
  return super;
}

ScriptValue ValueOfClip(Player& player, Timeline* clip) {
  return ScriptValue::FromObject(clip ? &player.EnsureScriptObject(*clip) : nullptr);
}

[[gnu::noinline]] void PreloadRegisters(Player& player, RunFrame& frame, FunctionFlags flags,
                                        ScriptValue super) {
  size_t next = 1;
  const auto preload = [&](ScriptValue value) {
    if (next < frame.registers.size()) frame.registers[next++] = value;
  };
  if (flags.preloadThis) preload(frame.thisValue);
  if (flags.preloadArguments) preload(player.MakeArgumentsObject(frame));
  if (flags.preloadSuper) preload(super);
  if (flags.preloadRoot)
    preload(ValueOfClip(player, player.RootOf(frame.clip ? *frame.clip : *player.rootMovie)));
  // Without a parent no register is used, and content expects "_global" in the one that it would have taken.
  if (Timeline* parent = flags.preloadParent && frame.clip ? player.ParentOf(*frame.clip) : nullptr) {
    preload(ValueOfClip(player, parent));
  }
  if (flags.preloadGlobal) preload(ScriptValue::FromObject(player.GetGlobalObject()));
}

// The arguments that are on the value stack are counted in its height at the start of the frame.
template <class Next>
[[gnu::always_inline]] inline void EnterFunction(Player& player, FunctionObject& function,
                                                 const Invocation& call, size_t argumentCount,
                                                 size_t argumentsOnStack, Next next) {
  const FunctionCode& code = *function.code;
  const FunctionFlags& flags = code.flags;
  const int version = VersionOfFunction(player, function);
  Timeline* clip = TargetOfBody(player, function, call, version);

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
  // Most small functions and methods: no locals, no "arguments", no "super", nothing preloaded but "this".
  if (code.bindsRegistersOnly) [[likely]] {
    frame.scope = ScopeOfBody(player, frame);
    frame.AllocateCells(code.registerCount, 0);
    frame.thisValue = ThisValueOf(player, flags, call);
    BindRegisters(frame, code, argumentCount, next);
    if (flags.preloadThis && frame.registers.size() > 1) frame.registers[1] = frame.thisValue;
    return;
  }
  if (code.needsActivation) frame.EnsureActivation(player);
  frame.scope = ScopeOfBody(player, frame);
  const bool keepsArguments = !flags.suppressArguments || flags.preloadArguments;
  frame.AllocateCells(code.registerCount, keepsArguments ? argumentCount : 0);

  frame.thisValue = ThisValueOf(player, flags, call);
  if (!flags.suppressThis && !flags.preloadThis) {
    DefineLocal(frame, player.names.thisName, frame.thisValue, SlotFlags::Internal);
  }
  if (!flags.suppressArguments && !flags.preloadArguments && frame.activation) {
    frame.activation->DefineArgumentsAccessor();
  }
  BindArguments(frame, code, argumentCount, next);

  ScriptValue super;
  if (version >= 6 && !flags.suppressSuper && call.thisObject) {
    super = ScriptValue::FromObjectUnchecked(MakeSuperObject(player, call));
    if (!flags.preloadSuper) DefineLocal(frame, player.names.super, super, SlotFlags::Internal);
  }
  if (!code.preloads || frame.registers.empty()) return;
  // What a method mostly asks for alone.
  const bool preloadsThisAlone = flags.preloadThis && !flags.preloadArguments && !flags.preloadSuper &&
                                 !flags.preloadRoot && !flags.preloadParent && !flags.preloadGlobal;
  if (!preloadsThisAlone) return PreloadRegisters(player, frame, flags, super);
  if (frame.registers.size() > 1) frame.registers[1] = frame.thisValue;
}

}  // namespace

void EnterScriptFunction(Player& player, FunctionObject& function, const Invocation& call,
                         size_t argumentCount) {
  ScriptStack& stack = player.valueStack;
  // Argument 0 is on top.
  EnterFunction(player, function, call, argumentCount, argumentCount, [&stack] { return stack.Pop(); });
}

void EnterScriptFunction(Player& player, FunctionObject& function, const Invocation& call,
                         std::span<const ScriptValue> arguments) {
  size_t i = 0;
  EnterFunction(player, function, call, arguments.size(), 0, [&] { return arguments[i++]; });
}

}  // namespace lirra
