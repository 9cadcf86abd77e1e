// One call of a native function. A native class is a dispatcher that switches on the method:
//
//   void NativeCounter(NativeCall& call) {
//     switch (call.Method<CounterMethod>()) {
//       case CounterMethod::Construct: return (void)call.NewThisPeer<Counter>(call.Int(0));
//       case CounterMethod::Add: return CounterAdd(call);
//     }
//   }
//   void CounterAdd(NativeCall& call) {
//     if (auto* counter = call.ThisPeer<Counter>()) call.Return(counter->Add(call.NumberOr(0, 1)));
//   }
//
// Scripts choose the method index, "this" and the arguments freely, so none of them can be trusted. An
// argument that was not passed reads as undefined. Converting an argument may run any script: do it before
// taking a pointer to anything that a script can free, and never twice within one expression, whose order of
// evaluation is not defined.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "script/objects/make_value.h"
#include "script/objects/script_object.h"

namespace lirra {

struct NativeCall {
  Player& player;
  Timeline* clip = nullptr;  // Where the call was made from; may be null.
  std::span<const ScriptValue> args{};
  bool constructing = false;  // By `new` or `super()`: the call's value is then `thisValue`.
  ScriptValue result{};
  ScriptValue thisValue{};
  int methodIndex = 0;

  template <typename Enum>
  Enum Method() const {
    return static_cast<Enum>(methodIndex);
  }
  // The content version in force.
  int Version() const;

  // ---- Arguments ----

  int Count() const { return static_cast<int>(args.size()); }
  // Whether it was passed at all, and whether as something other than undefined.
  bool Has(int i) const { return static_cast<size_t>(i) < args.size(); }
  bool Given(int i) const { return !Arg(i).IsUndefined(); }
  ScriptValue Arg(int i) const { return Has(i) ? args[i] : ScriptValue::Undefined(); }
  std::span<const ScriptValue> ArgsFrom(int i) const { return Has(i) ? args.subspan(i) : args.last(0); }

  double Number(int i) const { return Arg(i).ToNumber(player); }
  // Modulo 2^32, with 0 for NaN.
  int32_t Int(int i) const { return Arg(i).ToInt32(player); }
  // From pixels, truncated.
  int32_t Twips(int i) const;
  bool Bool(int i) const;
  // In the encoding of the content version in force.
  std::string Text(int i) const;
  // Never null.
  ScriptString* String(int i) const;
  // An atom.
  ScriptValue Name(int i) const;
  // A primitive is boxed. Null for undefined, null and a clip that is gone.
  ScriptObject* Object(int i) const;
  // The next three are null for anything else, and run no script.
  ScriptObject* Function(int i) const;
  Timeline* Clip(int i) const;
  template <typename Peer>
  Peer* PeerOf(int i) const {
    return PeerIn<Peer>(Arg(i));
  }

  // The fallback stands for an argument that was not passed; an undefined one is converted.
  double NumberOr(int i, double fallback) const { return Has(i) ? Number(i) : fallback; }
  int32_t IntOr(int i, int32_t fallback) const { return Has(i) ? Int(i) : fallback; }
  bool BoolOr(int i, bool fallback) const { return Has(i) ? Bool(i) : fallback; }

  // ---- This ----

  // Null unless it is an object or a clip; a primitive is not boxed.
  ScriptObject* This() const { return ObjectIn(thisValue); }
  Timeline* ThisClip() const;
  template <typename Peer>
  Peer* ThisPeer() const {
    return PeerIn<Peer>(thisValue);
  }
  // For constructors: backs "this" with a new peer, of which the debugger is told. Null without an object.
  template <typename Peer, typename... Args>
  Peer* NewThisPeer(Args&&... arguments) const {
    ScriptObject* object = This();
    if (!object) return nullptr;
    Peer* peer = &object->NewPeer<Peer>(std::forward<Args>(arguments)...);
    ReportConstructed(*object);
    return peer;
  }
  void ReportConstructed(ScriptObject& object) const;

  // ---- Result ----

  // Takes whatever MakeValue does: a value, bool, number, text, string, object, clip, optional or nullptr.
  template <typename Value>
  void Return(const Value& value) {
    result = MakeValue(player, value);
  }

 private:
  static ScriptObject* ObjectIn(ScriptValue value) {
    return value.IsClipRef() ? ClipObjectIn(value) : value.ObjectOrNull();
  }
  static ScriptObject* ClipObjectIn(ScriptValue clipRef);
  template <typename Peer>
  static Peer* PeerIn(ScriptValue value) {
    const ScriptObject* object = ObjectIn(value);
    return object ? object->PeerAs<Peer>() : nullptr;
  }
};

}  // namespace lirra
