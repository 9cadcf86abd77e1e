// The one place where functions are called, whether by an action or by native code.
#include <algorithm>
#include <atomic>

#include "debugger/debug_worker.h"
#include "debugger/debugger_client.h"
#include "foundation/numbers/fpu_control_guard.h"
#include "foundation/values/rooted_value.h"
#include "net/security/security_scope.h"
#include "platform/machine_stack.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/interpreter/action_context.h"
#include "script/interpreter/calls/call_path.h"
#include "script/interpreter/calls/function_entry.h"
#include "script/interpreter/calls/queued_call.h"
#include "script/interpreter/calls/repeated_call.h"
#include "script/interpreter/interpreter.h"
#include "script/interpreter/nesting_scope.h"
#include "script/lookup/plain_members.h"
#include "script/lookup/variable_reading.h"
#include "script/objects/function_object.h"
#include "script/objects/native_call.h"
#include "script/objects/sandbox.h"
#include "stream/settings/settings_manager.h"

namespace lirra {
namespace {

using call_path::Site;

constexpr size_t kMaxDeferredCalls = 2048;
constexpr size_t kArgumentsOnMachineStack = 8;

// Calls that arrive on another thread while the debug worker runs a script wait for it.
[[gnu::noinline]] bool WorkerIsBusyElsewhere(const Player& player) {
  return player.debugWorker->IsBusy() && !player.quiet && !player.debugWorker->IsWorkerThread() &&
         !player.settingsManager->IsPanelShowing() && !player.debugger->InMembersDump();
}

[[gnu::always_inline]] inline bool MustWaitForDebugWorker(const Player& player) {
  return player.waitingForScriptThread.load(std::memory_order_relaxed) && WorkerIsBusyElsewhere(player);
}

// What a call action asks for. The rest is the same for every call action, and the request is made whole only
// for the steps off the common path that keep it or pass it on. `kNamed`: the action has found the name to be an
// atom that is not empty, which the lookup need not ask again.
template <bool kConstruct, bool kNamed = false>
struct ActionRequest {
  ScriptObject* thisObject;
  ScriptValue name;
  Timeline* clip;
  static constexpr ScriptObject* function = nullptr;
  static constexpr bool construct = kConstruct;
  static constexpr bool resolve = true;
  static constexpr bool silent = false;
  static constexpr bool named = kNamed;
};

// A method call without a name, as `f(x)` makes of a function value: the object is itself the function, and
// it is called without "this". The name is kept as the action gave it.
template <bool kConstruct>
struct ValueRequest : ActionRequest<kConstruct> {
  ScriptObject* function;
  static constexpr ScriptObject* thisObject = nullptr;
};

[[gnu::always_inline]] inline const CallRequest& Whole(const CallRequest& request) { return request; }

// Whether the request's name is known to be an atom that is not empty.
template <class Request>
constexpr bool NamesMember() {
  if constexpr (requires { Request::named; }) {
    return Request::named;
  } else {
    return false;
  }
}

// An action's request as the action makes it, where a function value is the object called.
template <class Request>
[[gnu::always_inline]] inline CallRequest Whole(const Request& request) {
  return {.thisObject = request.thisObject ? request.thisObject : request.function,
          .name = request.name,
          .clip = request.clip,
          .construct = Request::construct,
          .resolve = request.resolve};
}

bool AnswerUndefined(Player& player, size_t argumentCount) {
  player.valueStack.Drop(argumentCount);
  player.PushValue(ScriptValue::Undefined());
  return false;
}

[[gnu::noinline]] bool DeferCall(Player& player, const CallRequest& request, size_t argumentCount) {
  auto& calls = player.run.deferredCalls;
  if (calls.size() >= kMaxDeferredCalls) return AnswerUndefined(player, argumentCount);
  calls.push_back(std::make_unique<QueuedCall>(player, request, argumentCount));
  return AnswerUndefined(player, 0);
}

[[gnu::always_inline]] inline MemberLookup LookUp(Player& player, ScriptObject& object, ScriptValue name,
                                                  Resolve resolve = Resolve::No) {
  return player.GetMemberForRules(object, name, player.scopeMovie->caseSensitive, resolve);
}

// The methods of the built-in classes work on a movie that is still arriving, although its own members are
// closed.
[[gnu::noinline]] MemberLookup FindForeignMethod(Player& player, ScriptObject& object, ScriptValue name,
                                                 Resolve resolve) {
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

[[gnu::noinline]] void WarnOfMissingFunction(Player& player, ScriptValue name) {
  if (player.FindClipEvent(name, false) != ClipEvent::None) return;
  player.Warn(WarningLevel::Serious, Warning::NotAFunction, name.ToCString());
}

// The version of the running code, asked of the player only when no frame with a version of its own runs.
[[gnu::always_inline]] inline int RunningVersion(const Player& player) {
  const RunFrame* running = player.runFrames.Top();
  return running && running->version != 0 ? running->version : player.CurrentContentVersion();
}

template <Site kSite, class Request>
[[gnu::always_inline]] inline Invocation FindFunction(Player& player, const Request& request) {
  Invocation call{.thisObject = request.thisObject, .callingClip = request.clip};
  if constexpr (kSite.mayConstruct) call.construct = request.construct;
  if constexpr (kSite.givesFunction) {
    call.function = request.function;
    if (request.function) return call;
  }
  if constexpr (!NamesMember<Request>()) {
    if (!request.name.IsNonEmptyAtom()) [[unlikely]] {
      std::swap(call.function, call.thisObject);
      return call;
    }
  }

  const Resolve resolve{request.resolve};
  MemberLookup member;
  if (ScriptObject* object = kSite.givesThis ? request.thisObject : nullptr) {
    // Tested once: the exact search needs no second test of the object's domain.
    if (!Sandbox::IsInCurrentDomain(player, *object)) {
      member = FindForeignMethod(player, *object, request.name, resolve);
    } else if (player.scopeMovie->caseSensitive) {
      member = PlainMembers::GetOpenMember(player, *object, request.name, resolve);
    } else {
      member = player.GetMember(*object, request.name, resolve);
    }
    if (!call.construct && member.heir && RunningVersion(player) >= 7) call.heir = member.heir;
  } else {
    // Taken straight from the answer, which is not copied. A call by name is made afresh, which keeps it out
    // of memory; for a method call that costs more than it saves.
    const VariableLookup variable = variables::Get(player, request.clip, request.name, resolve);
    const bool missing = !variable && !player.quiet && !request.silent;
    if constexpr (!kSite.givesThis) {
      if (missing) [[unlikely]]
        WarnOfMissingFunction(player, request.name);
      return {.function = variable.value.ObjectOrNull(),
              .thisObject = variable.owner,
              .callingClip = request.clip,
              .construct = call.construct};
    }
    call.thisObject = variable.owner;
    call.function = variable.value.ObjectOrNull();
    if (missing) [[unlikely]]
      WarnOfMissingFunction(player, request.name);
    return call;
  }
  call.function = member.value.ObjectOrNull();
  if (!member && !player.quiet && !request.silent) [[unlikely]]
    WarnOfMissingFunction(player, request.name);
  return call;
}

// Calling a super object means calling the constructor one class further up.
[[gnu::noinline]] void RedirectToSuperConstructor(Player& player, Invocation& call, ScriptObject& wrapped) {
  ScriptObject* classPrototype = wrapped.WrappedObject() ? &wrapped : wrapped.GetPrototype();
  if (!classPrototype) return;
  ScriptObject* constructor =
      LookUp(player, *classPrototype, player.names.hiddenConstructor).value.ObjectOrNull();
  if (!constructor) return;
  call.thisObject = std::exchange(call.function, constructor);
  call.superConstruct = true;
}

// Gives the object that the call is to be made for. The call is a copy, so that the common path can keep its
// own in registers.
[[gnu::noinline]] ScriptObject* PrepareInstance(Player& player, const CallRequest& request, Invocation call) {
  if (!request.function) call.thisObject = player.NewObject();
  if (ScriptObject* instance = call.thisObject) {
    const MemberLookup prototype = LookUp(player, *call.function, player.names.prototype);
    // The function is mostly of the domain entered for it, and then needs no test.
    const ScriptValue constructor =
        Sandbox::IsInCurrentDomain(player, *call.function) && !call.function->GetTimeline()
            ? ScriptValue::FromObjectUnchecked(call.function)
            : ScriptValue::FromObject(call.function);
    if (!prototype || !instance->LinkInstanceUnseen(prototype.value, constructor)) {
      if (prototype) instance->SetPrototype(prototype.value);
      if (!player.scopeMovie->caseSensitive) {
        instance->SetNewMember(player.names.constructor, constructor,
                               SlotFlags::DontEnum | SlotFlags::LegacyOnly);
      }
      instance->SetNewClassMember(player.names.hiddenConstructor, constructor,
                                  SlotFlags::DontEnum | SlotFlags::NeedsVersion6);
    }
  }
  if (request.clip) {
    if (request.constructEvent) request.clip->RunConstructEvent();
    if (request.clip->initObject) player.ApplyInitObject(*request.clip);
  }
  return call.thisObject;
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
[[gnu::always_inline]] inline bool HasShortcut(const Invocation& call) {
  return !call.function->AsFunction() && call.function->Ext().shortcut && !call.construct;
}

[[gnu::always_inline]] inline bool AnsweredByShortcut(Player& player, const Invocation& call,
                                                      size_t argumentCount) {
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
[[gnu::always_inline]] inline ScriptValue PopArgumentsAndCallNative(Player& player, const Invocation& call,
                                                                    size_t argumentCount) {
  ScriptStack& stack = player.valueStack;
  if (argumentCount <= kArgumentsOnMachineStack) {
    // Only as many cells as there are arguments are written or read. The collector reads the machine
    // stack as it finds it.
    union Room {
      Room() {}
      ScriptValue cells[kArgumentsOnMachineStack];
    } arguments;
    for (size_t i = 0; i < argumentCount; ++i) arguments.cells[i] = stack.Pop();
    return CallNative(player, call, std::span(arguments.cells).first(argumentCount));
  }
  RootedValueVector arguments;
  const bool allocated = arguments.Resize(argumentCount);
  for (size_t i = 0; i < arguments.size(); ++i) arguments.Set(i, stack.Peek(i));
  stack.Drop(argumentCount);
  return allocated ? CallNative(player, call, arguments.Span()) : ScriptValue::Undefined();
}

[[gnu::always_inline]] inline bool CallNativeFromStack(Player& player, const Invocation& call,
                                                       size_t argumentCount) {
  if (IsMachineStackLow()) player.ReportStackOverflow(DebugNotice::RecursionLimit);
  if (player.abortScripts) return AnswerUndefined(player, argumentCount);
  player.PushValue(PopArgumentsAndCallNative(player, call, argumentCount));
  return false;
}

// The entry of a script function that has been found, in the context that is in force.
template <Site kSite, class Request>
[[gnu::always_inline]] inline bool EnterFound(Player& player, const Request& request, Invocation& call,
                                              FunctionObject& function, size_t argumentCount) {
  if (kSite.mayConstruct && call.construct) call.thisObject = PrepareInstance(player, Whole(request), call);
  EnterScriptFunction(player, function, call, argumentCount);
  if (kSite.mayConstruct && call.construct) player.PushValue(player.runFrames.Top()->thisValue);
  return true;
}

// The same for a function of another context, which is in force while the frame is made.
template <Site kSite, class Request>
[[gnu::noinline]] bool EnterInItsContext(Player& player, const Request& request, Invocation call,
                                         FunctionObject& function, size_t argumentCount) {
  const SecurityScope scope(player, function.Domain());
  return EnterFound<kSite>(player, request, call, function, argumentCount);
}

// Out of line, so that the common entry alone weighs on the registers of the call actions.
template <Site kSite, class Request>
[[gnu::noinline]] bool EnterAboveSuper(Player& player, const Request& request, Invocation& call,
                                       FunctionObject& function, size_t argumentCount) {
  return EnterFound<kSite>(player, request, call, function, argumentCount);
}

// No script can make the stack yield more than it holds.
[[gnu::always_inline]] inline size_t ArgumentsOnStack(const Player& player, int argumentCount) {
  return std::min<size_t>(std::max(argumentCount, 0), player.valueStack.Size());
}

// A native function, a super object or an object that cannot be called.
template <Site kSite, class Request>
[[gnu::always_inline]] inline bool CallOtherObject(Player& player, const Request& request, Invocation& call,
                                                   int argumentCount) {
  const auto onStack = [&] [[gnu::always_inline]] { return ArgumentsOnStack(player, argumentCount); };
  SecurityScope scope(player);
  if (call.function->Domain() != player.currentContext) [[unlikely]]
    scope.Enter(call.function->Domain());
  if (ScriptObject* wrapped = call.function->WrappedObject()) [[unlikely]]
    RedirectToSuperConstructor(player, call, *wrapped);
  if (kSite.mayConstruct && call.construct) call.thisObject = PrepareInstance(player, Whole(request), call);

  if (call.function->Ext().dispatcher) return CallNativeFromStack(player, call, onStack());
  // What is left is the constructor above a super object, if it is a script function.
  FunctionObject* function = call.function->AsFunction();
  if (!function) [[unlikely]]
    return AnswerUndefined(player, onStack());
  return EnterAboveSuper<kSite>(player, request, call, *function, onStack());
}

// True when a script function's frame was pushed; otherwise the answer is on the stack.
template <Site kSite, class Request>
[[gnu::always_inline]] inline bool Call(Player& player, const Request& request, int argumentCount) {
  const auto onStack = [&] [[gnu::always_inline]] { return ArgumentsOnStack(player, argumentCount); };
  if (player.abortScripts) return AnswerUndefined(player, onStack());
  if (MustWaitForDebugWorker(player)) [[unlikely]]
    return DeferCall(player, Whole(request), onStack());

  Invocation call = FindFunction<kSite>(player, request);
  if (std::max(player.runFrames.Depth(), player.actionNesting) >= player.limits.maxRecursion) [[unlikely]] {
    player.ReportStackOverflow(DebugNotice::RecursionLimit);
  }
  if (!call.function || player.abortScripts) [[unlikely]]
    return AnswerUndefined(player, onStack());
  if (HasShortcut(call) && AnsweredByShortcut(player, call, onStack())) return false;
  // A script function is never a native one, nor a super object (which is a plain object).
  if (FunctionObject* function = call.function->AsFunction()) {
    if (function->Domain() != player.currentContext) [[unlikely]]
      return EnterInItsContext<kSite>(player, request, call, *function, onStack());
    return EnterFound<kSite>(player, request, call, *function, onStack());
  }
  if constexpr (kSite.givesThis) {
    return CallOtherObject<kSite>(player, request, call, argumentCount);
  } else {
    // A copy, so that a call of a function by name can keep its own in registers. For a method call that
    // costs more than it saves.
    Invocation other = call;
    return CallOtherObject<kSite>(player, request, other, argumentCount);
  }
}

// A script function given as it is, called without "this": how native code mostly calls back into script, a
// sort's compare function thousands of times over. CallFunctionValue runs it with what CallMethod and
// CallFunctionAndRun do for it, without the steps that cannot apply. None of what makes the call plain can
// change for the same request, but for the wait for the debug worker.
FunctionObject* PlainFunctionOf(const CallRequest& request) {
  ScriptObject* function = request.function;
  const bool plain = function && !request.thisObject && !request.construct && !function->Ext().dispatcher &&
                     !function->WrappedObject();
  return plain ? function->AsFunction() : nullptr;
}

bool IsPlainFunctionCall(const Player& player, const CallRequest& request) {
  return !player.waitingForScriptThread && PlainFunctionOf(request);
}

// A function that native code calls while a run is in progress, with no debugger to hand the run to, runs
// here and now: RunPushedFrame would come to the same, through all that a first run has to look after.
[[gnu::always_inline]] inline bool RunsPushedFrameInLine(const Player& player) {
  const int nesting = player.actionNesting;
  return nesting > 0 && nesting < NestingScope::kMostNestedRuns && !player.abortScripts &&
         !player.debugger->IsActive() && !player.run.debugRunPending && player.frame.rootMovieStarted &&
         !player.runFrames.Top()->claimed && !IsMachineStackLow();
}

// False when the debug worker has taken the run over.
[[gnu::always_inline]] inline bool RunPushedFrame(Player& player) {
  if (!RunsPushedFrameInLine(player)) [[unlikely]]
    return player.RunPushedFrame();
  {
    const FpuControlGuard fpu;
    // Not the outermost level, so neither its clock nor its uncaught exception is this run's to look after.
    ++player.actionNesting;
    RunFrameStack& frames = player.runFrames;
    const int depthBelow = frames.Depth() - 1;
    ++player.run.depth;
    Interpreter(player).RunPushedCall(depthBelow);
    --player.run.depth;
    if (frames.Depth() > depthBelow) player.PopRunFrames(depthBelow);
    --player.actionNesting;
  }
  return !player.waitingForScriptThread;
}

[[gnu::flatten]] ScriptValue CallFunctionValue(Player& player, ScriptObject& function, Timeline* clip,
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
  if (entered && !RunPushedFrame(player)) return ScriptValue::Undefined();
  const bool hasResult =
      stack.Size() > base && player.run.exception == ExceptionState::None && !player.abortScripts;
  const ScriptValue result = hasResult ? stack.Top() : ScriptValue::Undefined();
  stack.Truncate(std::max(base, player.run.held.values));
  return result;
}

}  // namespace

void call_path::SwitchToPushedFrame(ActionContext& action) {
  action.player.runFrames.Top()->countsInDepth = true;
  ++action.player.run.depth;
  action.flow = Flow::Suspend;
}

namespace {

// Each call action takes a call made for the requests that it makes: it constructs or not, and a function value
// is given only by a call of an object without a name.
template <Site kSite, class Request>
[[gnu::always_inline]] inline void StartCall(ActionContext& action, const Request& request, int argumentCount) {
  if (Call<kSite>(action.player, request, argumentCount)) {
    call_path::SwitchToPushedFrame(action);
  } else if (action.frame->IsCancelled()) {
    action.flow = Flow::EndOfCode;
  }
}

template <Site kSite>
[[gnu::always_inline]] inline void StartCall(ActionContext& action, ScriptObject* thisObject,
                                             ScriptValue name, Timeline* clip, int argumentCount) {
  const ActionRequest<kSite.mayConstruct> request{
      .thisObject = kSite.givesThis ? thisObject : nullptr, .name = name, .clip = clip};
  StartCall<kSite>(action, request, argumentCount);
}

// The name of a method as an atom, or undefined.
[[gnu::noinline]] ScriptValue MethodName(Player& player, ScriptValue name) {
  return name.IsUndefined() ? name : player.AsNameAtom(name);
}

}  // namespace

template <bool kConstruct>
void call_path::OpCallByName(ActionContext& action) {
  ScriptStack& stack = action.stack;
  ScriptValue name;
  ScriptValue count;
  // Mostly a name that is an atom already, which needs no conversion, so that nothing runs between the pops
  // of the two operands, which are then taken at once.
  if (ScriptValue* top = stack.TopPointer(); stack.Size() >= 2 && top[-1].Tag() == ValueTag::Atom) [[likely]] {
    name = std::exchange(top[-1], ScriptValue::Undefined());
    count = std::exchange(top[-2], ScriptValue::Undefined());
    stack.SetTopPointer(top - 2);
  } else {
    name = action.PopName();
    count = stack.Pop();
  }
  // Converted from a copy, so that the count stays out of memory while it is a number.
  const int32_t argumentCount = count.IsInt() ? count.AsInt() : ScriptValue(count).ToInt32(action.player);
  constexpr Site kByName{.givesFunction = false, .givesThis = false, .mayConstruct = kConstruct};
  StartCall<kByName>(action, nullptr, name, action.Target(), argumentCount);
}

template <bool kConstruct>
void call_path::OpCallMethod(ActionContext& action) {
  ScriptStack& stack = action.stack;
  ScriptValue nameValue;
  ScriptObject* object;
  ScriptValue count;
  // Mostly an object already, which is its own callee and needs no conversion, so that nothing runs between
  // the pops of the three operands, which are then taken at once.
  if (ScriptValue* top = stack.TopPointer(); stack.Size() >= 3 && top[-2].Tag() == ValueTag::Object) [[likely]] {
    nameValue = std::exchange(top[-1], ScriptValue::Undefined());
    object = std::exchange(top[-2], ScriptValue::Undefined()).AsObject();
    count = std::exchange(top[-3], ScriptValue::Undefined());
    stack.SetTopPointer(top - 3);
  } else {
    nameValue = stack.Pop();
    const ScriptValue callee = stack.Pop();
    object = callee.IsObject() ? callee.AsObject() : action.player.ValueToObject(callee);
    count = stack.Pop();
  }
  // Converted from a copy, so that the count stays out of memory while it is an integer in the word.
  const int32_t argumentCount =
      count.Tag() == ValueTag::Int ? count.AsInt() : ScriptValue(count).ToInt32(action.player);
  if (!object) {
    action.stack.Drop(std::max(argumentCount, 0));
    return action.Push(ScriptValue::Undefined());
  }
  // Mostly an atom already; undefined stays as it is.
  const ScriptValue name = nameValue.Tag() == ValueTag::Atom ? nameValue : MethodName(action.player, nameValue);
  Timeline* clip = object->GetTimeline();
  clip = clip ? clip : action.Target();
  // Without a name the object itself is called, as a function value given to the call is.
  if (name.Tag() != ValueTag::Atom || name.AsString()->IsEmpty()) {
    constexpr Site kOfValue{.givesFunction = true, .givesThis = false, .mayConstruct = kConstruct};
    const ValueRequest<kConstruct> request{{.name = name, .clip = clip}, object};
    return StartCall<kOfValue>(action, request, argumentCount);
  }
  constexpr Site kOnObject{.givesFunction = false, .mayConstruct = kConstruct};
  StartCall<kOnObject>(action, ActionRequest<kConstruct, true>{.thisObject = object, .name = name, .clip = clip},
                       argumentCount);
}

template void call_path::OpCallByName<false>(ActionContext&);
template void call_path::OpCallByName<true>(ActionContext&);
template void call_path::OpCallMethod<false>(ActionContext&);
template void call_path::OpCallMethod<true>(ActionContext&);

bool Player::CallMethod(const CallRequest& request, int argumentCount) {
  return Call<Site{}>(*this, request, argumentCount);
}

ScriptValue Player::CallFunctionAndRun(const CallRequest& request, int argumentCount) {
  const size_t base = valueStack.Size() - std::min<size_t>(std::max(argumentCount, 0), valueStack.Size());
  if (CallMethod(request, argumentCount) && !RunPushedFrame()) return ScriptValue::Undefined();
  const bool hasResult = valueStack.Size() > base && run.exception == ExceptionState::None && !abortScripts;
  const ScriptValue result = hasResult ? valueStack.Peek() : ScriptValue::Undefined();
  valueStack.Truncate(std::max(base, run.held.values));
  return result;
}

RepeatedCall::RepeatedCall(Player& player, const CallRequest& request)
    : player_(player), request_(request), plain_(PlainFunctionOf(request)) {}

// Out of line, so that the plain call alone is taken in line.
[[gnu::noinline]] static ScriptValue InvokeAsRequested(Player& player, const CallRequest& request,
                                                       CallArguments arguments) {
  return player.Invoke(request, arguments);
}

[[gnu::flatten]] ScriptValue RepeatedCall::operator()(CallArguments arguments) {
  if (!plain_ || player_.waitingForScriptThread) [[unlikely]]
    return InvokeAsRequested(player_, request_, arguments);
  return CallFunctionValue(player_, *plain_, request_.clip, arguments);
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
