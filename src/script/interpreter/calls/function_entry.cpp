#include "script/interpreter/calls/function_entry.h"

#include "render/display_object.h"

namespace lirra {
namespace {

void DefineLocal(RunFrame& frame, ScriptValue name, ScriptValue value, SlotFlags flags = SlotFlags::None) {
  if (frame.activation) frame.activation->SetLocal(name, value, flags);
}

// The activation that the entry has just made, when its function's named parameters may go straight into
// its table; null when they need the whole write.
[[gnu::always_inline]] inline ScriptObject* TableForParameters(const Player& player, const RunFrame& frame,
                                                               const FunctionCode& code) {
  ScriptObject* locals = frame.activation;
  return locals && code.namesPlainLocals && locals->TakesPlainLocals() && !player.debugger->IsConnected() &&
                 Sandbox::IsInCurrentDomain(player, *locals)
             ? locals
             : nullptr;
}

// `next()` gives one argument after the other, from argument 0.
template <class Next>
[[gnu::always_inline]] inline void BindArguments(const Player& player, RunFrame& frame,
                                                 const FunctionCode& code, size_t argumentCount, Next next) {
  const std::span<const FunctionParameter> parameters = code.Parameters();
  ScriptObject* table = TableForParameters(player, frame, code);
  for (size_t i = 0; i < std::max(argumentCount, parameters.size()); ++i) {
    const ScriptValue value = i < argumentCount ? next() : ScriptValue::Undefined();
    if (i < frame.arguments.size()) frame.arguments[i] = value;
    if (i >= parameters.size()) continue;
    const size_t number = parameters[i].registerNumber;
    if (number == 0) {
      if (!table || !table->AppendPlainLocal(parameters[i].name, Running::Checked(player, value)))
        DefineLocal(frame, parameters[i].name, value);
    } else if (number < frame.registers.size() && i < argumentCount) {
      frame.registers[number] = value;
    }
  }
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

template <class Next>
void Fill(Player& player, RunFrame& frame, const Invocation& call, size_t argumentCount, Next next) {
  const FunctionCode& code = *frame.function->code;
  const FunctionFlags& flags = code.flags;
  // A function that needs an activation may have one.
  if (code.needsActivation) frame.activation = player.NewObject();
  frame.scope = function_entry::ScopeOfBody(player, frame);
  const bool keepsArguments = !flags.suppressArguments || flags.preloadArguments;
  frame.AllocateCells(code.registerCount, keepsArguments ? argumentCount : 0);

  frame.thisValue = function_entry::ThisValueOf(player, code, call);
  if (!flags.suppressThis && !flags.preloadThis) {
    DefineLocal(frame, player.names.thisName, frame.thisValue, SlotFlags::Internal);
  }
  if (!flags.suppressArguments && !flags.preloadArguments && frame.activation) {
    frame.activation->DefineArgumentsAccessor();
  }
  BindArguments(player, frame, code, argumentCount, next);

  ScriptValue super;
  if (frame.version >= 6 && !flags.suppressSuper && call.thisObject) {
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

namespace function_entry {

ScopeNode* TimelineScope(Player& player, const RunFrame& frame) {
  ScopeNode* scope = ScopeChain::Push(player.gc, player.GetGlobalObject(), nullptr);
  return ScopeChain::Push(player.gc, frame.clip ? &player.EnsureScriptObject(*frame.clip) : nullptr, scope);
}

void EnterFully(Player& player, RunFrame& frame, Invocation call, size_t argumentCount) {
  ScriptStack& stack = player.valueStack;
  Fill(player, frame, call, argumentCount, [&stack] { return stack.Pop(); });
}

void EnterFully(Player& player, RunFrame& frame, Invocation call, std::span<const ScriptValue> arguments) {
  size_t i = 0;
  Fill(player, frame, call, arguments.size(), [&] { return arguments[i++]; });
}

void EnterBefore6(Player& player, FunctionObject& function, Invocation call, int version, size_t argumentCount) {
  ScriptStack& stack = player.valueStack;
  EnterAs<true>(
      player, function, call, version, argumentCount, argumentCount, [&stack] { return stack.Pop(); },
      argumentCount);
}

void EnterBefore6(Player& player, FunctionObject& function, Invocation call, int version,
                  std::span<const ScriptValue> arguments) {
  size_t i = 0;
  EnterAs<true>(
      player, function, call, version, arguments.size(), 0, [&] { return arguments[i++]; }, arguments);
}

}  // namespace function_entry
}  // namespace lirra
