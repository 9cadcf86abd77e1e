// The one place where functions are called, whether by an action or by native code.
#include <algorithm>
#include <array>

#include "debugger/debug_worker.h"
#include "debugger/debugger_client.h"
#include "foundation/values/rooted_value.h"
#include "net/security/security_scope.h"
#include "platform/machine_stack.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/interpreter/calls/function_entry.h"
#include "script/interpreter/calls/queued_call.h"
#include "script/interpreter/nesting_scope.h"
#include "script/objects/function_object.h"
#include "script/objects/native_call.h"
#include "script/objects/sandbox.h"
#include "stream/settings/settings_manager.h"

namespace lirra {
namespace {

constexpr size_t kMaxDeferredCalls = 2048;
constexpr size_t kArgumentsOnMachineStack = 8;

bool MustWaitForDebugWorker(const Player& player) {
  return player.waitingForScriptThread.load(std::memory_order_relaxed) && player.debugWorker->IsBusy() &&
         !player.quiet && !player.debugWorker->IsWorkerThread() &&
         !player.settingsManager->IsPanelShowing() && !player.debugger->InMembersDump();
}

bool AnswerUndefined(Player& player, size_t argumentCount) {
  player.valueStack.Drop(argumentCount);
  player.PushValue(ScriptValue::Undefined());
  return false;
}

bool DeferCall(Player& player, const CallRequest& request, size_t argumentCount) {
  auto& calls = player.run.deferredCalls;
  if (calls.size() >= kMaxDeferredCalls) return AnswerUndefined(player, argumentCount);
  calls.push_back(std::make_unique<QueuedCall>(player, request, argumentCount));
  return AnswerUndefined(player, 0);
}

MemberLookup LookUp(Player& player, ScriptObject& object, ScriptValue name, Resolve resolve = Resolve::No) {
  return player.GetMemberForRules(object, name, player.scopeMovie->caseSensitive, resolve);
}

// The methods of the built-in classes work on a movie that is still arriving, although its own members are
// closed.
MemberLookup FindForeignMethod(Player& player, ScriptObject& object, ScriptValue name, Resolve resolve) {
  {
    const SecurityWarningScope silence(player, false);
    if (const MemberLookup method = LookUp(player, object, name, resolve)) return method;
    if (object.Domain() && object.Domain()->madeOnArrival) {
      const NoSecurityContextScope unrestricted(player);
      const MemberLookup method = LookUp(player, object, name, resolve);
      const ScriptObject* function = method.value.ObjectOrNull();
      if (function && function->Domain() && function->Domain()->isCopy) return method;
    }
  }
  // Once more, for the refusal to be reported.
  LookUp(player, object, name, resolve);
  return {};
}

Invocation FindFunction(Player& player, const CallRequest& request) {
  Invocation call{request.function, request.thisObject, nullptr, request.clip, request.construct};
  if (request.function) return call;
  if (!request.name.IsNonEmptyAtom()) {
    std::swap(call.function, call.thisObject);
    return call;
  }

  const Resolve resolve{request.resolve};
  MemberLookup member;
  if (ScriptObject* object = request.thisObject) {
    member = Sandbox::IsInCurrentDomain(player, *object)
                 ? LookUp(player, *object, request.name, resolve)
                 : FindForeignMethod(player, *object, request.name, resolve);
    if (!request.construct && member.heir && player.CurrentContentVersion() >= 7) call.heir = member.heir;
  } else {
    const VariableLookup variable = player.GetVariable(request.clip, request.name, resolve);
    member = variable;
    call.thisObject = variable.owner;
  }
  call.function = member.value.ObjectOrNull();

  if (!member && !player.quiet && !request.silent &&
      player.FindClipEvent(request.name, false) == ClipEvent::None) {
    player.Warn(WarningLevel::Serious, Warning::NotAFunction, request.name.ToCString());
  }
  return call;
}

// Calling a super object means calling the constructor one class further up.
void RedirectToSuperConstructor(Player& player, Invocation& call, ScriptObject& wrapped) {
  ScriptObject* classPrototype = wrapped.WrappedObject() ? &wrapped : wrapped.GetPrototype();
  if (!classPrototype) return;
  ScriptObject* constructor =
      LookUp(player, *classPrototype, player.names.hiddenConstructor).value.ObjectOrNull();
  if (!constructor) return;
  call.thisObject = std::exchange(call.function, constructor);
  call.superConstruct = true;
}

void PrepareInstance(Player& player, const CallRequest& request, Invocation& call) {
  if (!request.function) call.thisObject = player.NewObject();
  if (ScriptObject* instance = call.thisObject) {
    const MemberLookup prototype = LookUp(player, *call.function, player.names.prototype);
    const ScriptValue constructor = ScriptValue::FromObject(call.function);
    if (!prototype || !instance->LinkInstanceUnseen(prototype.value, constructor)) {
      if (prototype) instance->SetPrototype(prototype.value);
      if (!player.scopeMovie->caseSensitive) {
        instance->SetNewMember(player.names.constructor, constructor, SlotFlags::DontEnum | SlotFlags::LegacyOnly);
      }
      instance->SetNewClassMember(player.names.hiddenConstructor, constructor,
                                  SlotFlags::DontEnum | SlotFlags::NeedsVersion6);
    }
  }
  if (!request.clip) return;
  if (request.constructEvent) request.clip->RunConstructEvent();
  if (request.clip->initObject) player.ApplyInitObject(*request.clip);
}

ScriptValue ThisValueOf(const Player& player, const Invocation& call) {
  ScriptObject* self = call.thisObject;
  // Most often a plain object of the running movie, which needs none of the steps below.
  if (self && !self->WrappedObject() && !self->GetTimeline() && Sandbox::IsInCurrentDomain(player, *self))
    return ScriptValue::FromObjectUnchecked(self);
  return ScriptValue::FromObject(self ? &self->Innermost() : nullptr);
}

// A native that answers from the arguments where they lie needs no call record, and calls nothing that could
// see the context or the nesting that the full path sets up for it.
bool HasShortcut(const Invocation& call) {
  return !call.function->AsFunction() && call.function->Ext().shortcut && !call.construct;
}

bool AnsweredByShortcut(Player& player, const Invocation& call, size_t argumentCount) {
  const ObjectExtension& native = call.function->Ext();
  if (IsMachineStackLow()) return false;
  ScriptStack& stack = player.valueStack;
  ScriptValue* const top = stack.TopPointer();
  ScriptValue result;
  if (!native.shortcut(player, native.methodIndex, StackArguments(top, argumentCount), result)) return false;
  if (argumentCount == 0) {
    player.PushValue(result);
    return true;
  }
  // The result takes the place of the deepest argument; the slots above it are cleared as a pop clears them.
  ScriptValue* const place = top - argumentCount;
  *place = result;
  std::fill(place + 1, top, ScriptValue::Undefined());
  stack.SetTopPointer(place + 1);
  return true;
}

ScriptValue CallNative(Player& player, const Invocation& call, std::span<const ScriptValue> arguments) {
  const ObjectExtension& native = call.function->Ext();
  NativeCall record{.player = player,
                    .clip = call.callingClip,
                    .args = arguments,
                    .constructing = call.construct || call.superConstruct,
                    .thisValue = ThisValueOf(player, call),
                    .methodIndex = native.methodIndex};
  const NestingScope nesting(player);
  native.dispatcher(record);
  // A native that makes a long text has taken time in proportion to it.
  if (const ScriptString* text = record.result.StringOrNull()) player.run.NoteWork(text->Length());
  return record.constructing ? record.thisValue : record.result;
}

// The arguments leave the value stack first, since the function may push and so move it.
ScriptValue PopArgumentsAndCallNative(Player& player, const Invocation& call, size_t argumentCount) {
  ScriptStack& stack = player.valueStack;
  if (argumentCount <= kArgumentsOnMachineStack) {
    std::array<ScriptValue, kArgumentsOnMachineStack> arguments;
    for (size_t i = 0; i < argumentCount; ++i) arguments[i] = stack.Pop();
    return CallNative(player, call, std::span(arguments).first(argumentCount));
  }
  RootedValueVector arguments;
  const bool allocated = arguments.Resize(argumentCount);
  for (size_t i = 0; i < arguments.size(); ++i) arguments.Set(i, stack.Peek(i));
  stack.Drop(argumentCount);
  return allocated ? CallNative(player, call, arguments.Span()) : ScriptValue::Undefined();
}

// A script function given as it is, called without "this": how native code mostly calls back into script, a
// sort's compare function thousands of times over. CallFunctionValue runs it with what CallMethod and
// CallFunctionAndRun do for it, without the steps that cannot apply.
bool IsPlainFunctionCall(const Player& player, const CallRequest& request) {
  ScriptObject* function = request.function;
  return function && !request.thisObject && !request.construct && !player.waitingForScriptThread &&
         !function->Ext().dispatcher && !function->WrappedObject() && function->AsFunction();
}

ScriptValue CallFunctionValue(Player& player, ScriptObject& function, Timeline* clip,
                              CallArguments arguments) {
  ScriptStack& stack = player.valueStack;
  // A call fails where its arguments would find no room on the stack, as any other call does.
  if (!stack.Reserve(arguments.size())) return ScriptValue::Undefined();
  const size_t base = stack.Size();

  bool entered = false;
  if (!player.abortScripts) {
    if (std::max(player.runFrames.Depth(), player.actionNesting) >= player.limits.maxRecursion) {
      player.ReportStackOverflow(DebugNotice::RecursionLimit);
    }
    if (!player.abortScripts) {
      SecurityScope scope(player);
      if (function.Domain() != player.currentContext) scope.Enter(function.Domain());
      const Invocation call{.function = &function, .callingClip = clip};
      EnterScriptFunction(player, *function.AsFunction(), call, arguments);
      entered = true;
    }
  }
  if (!entered) AnswerUndefined(player, 0);
  if (entered && !player.RunPushedFrame()) return ScriptValue::Undefined();
  const bool hasResult =
      stack.Size() > base && player.run.exception == ExceptionState::None && !player.abortScripts;
  const ScriptValue result = hasResult ? stack.Top() : ScriptValue::Undefined();
  stack.Truncate(std::max(base, player.run.held.values));
  return result;
}

}  // namespace

bool Player::CallMethod(const CallRequest& request, int argumentCount) {
  // No script can make the stack yield more than it holds.
  const auto onStack = [&] { return std::min<size_t>(std::max(argumentCount, 0), valueStack.Size()); };
  if (abortScripts) return AnswerUndefined(*this, onStack());
  if (MustWaitForDebugWorker(*this)) return DeferCall(*this, request, onStack());

  Invocation call = FindFunction(*this, request);
  if (std::max(runFrames.Depth(), actionNesting) >= limits.maxRecursion) {
    ReportStackOverflow(DebugNotice::RecursionLimit);
  }
  if (!call.function || abortScripts) return AnswerUndefined(*this, onStack());
  if (HasShortcut(call) && AnsweredByShortcut(*this, call, onStack())) return false;

  SecurityScope scope(*this);
  if (call.function->Domain() != currentContext) scope.Enter(call.function->Domain());
  if (ScriptObject* wrapped = call.function->WrappedObject())
    RedirectToSuperConstructor(*this, call, *wrapped);
  if (call.construct) PrepareInstance(*this, request, call);

  if (call.function->Ext().dispatcher) {
    if (IsMachineStackLow()) ReportStackOverflow(DebugNotice::RecursionLimit);
    if (abortScripts) return AnswerUndefined(*this, onStack());
    PushValue(PopArgumentsAndCallNative(*this, call, onStack()));
    return false;
  }
  FunctionObject* function = call.function->AsFunction();
  if (!function) return AnswerUndefined(*this, onStack());
  EnterScriptFunction(*this, *function, call, onStack());
  if (call.construct) PushValue(runFrames.Top()->thisValue);
  return true;
}

ScriptValue Player::CallFunctionAndRun(const CallRequest& request, int argumentCount) {
  const size_t base = valueStack.Size() - std::min<size_t>(std::max(argumentCount, 0), valueStack.Size());
  if (CallMethod(request, argumentCount) && !RunPushedFrame()) return ScriptValue::Undefined();
  const bool hasResult = valueStack.Size() > base && run.exception == ExceptionState::None && !abortScripts;
  const ScriptValue result = hasResult ? valueStack.Peek() : ScriptValue::Undefined();
  valueStack.Truncate(std::max(base, run.held.values));
  return result;
}

ScriptValue Player::Invoke(const CallRequest& request, CallArguments arguments) {
  if (IsPlainFunctionCall(*this, request))
    return CallFunctionValue(*this, *request.function, request.clip, arguments);
  if (!valueStack.Reserve(arguments.size())) return ScriptValue::Undefined();
  for (size_t i = arguments.size(); i-- > 0;) PushValue(arguments[i]);
  return CallFunctionAndRun(request, static_cast<int>(arguments.size()));
}

ScriptValue Player::Invoke(ScriptObject& object, ScriptValue methodAtom, CallArguments arguments) {
  return Invoke(CallRequest{.thisObject = &object, .name = methodAtom, .clip = object.GetTimeline()},
                arguments);
}

ScriptValue Player::Invoke(ScriptObject& object, std::string_view method, CallArguments arguments) {
  return Invoke(object, InternInScope(method), arguments);
}

ScriptValue Player::InvokeHandler(ScriptObject& object, std::string_view method, CallArguments arguments) {
  const CallRequest request{
      .thisObject = &object, .name = InternInScope(method), .clip = object.GetTimeline(), .silent = true};
  return Invoke(request, arguments);
}

ScriptValue Player::InvokeFunction(ScriptObject& function, ScriptObject* thisObject,
                                   CallArguments arguments) {
  return Invoke(CallRequest{.thisObject = thisObject, .function = &function}, arguments);
}

ScriptValue Player::Construct(ScriptObject& constructor, CallArguments arguments) {
  return Invoke(CallRequest{.thisObject = &constructor, .construct = true}, arguments);
}

}  // namespace lirra
