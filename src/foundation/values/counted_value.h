// A value slot inside a collected object. It owns a count of the object that it holds, and every store goes
// through the write barrier. It is one word, and is no root.
#pragma once

#include "foundation/gc/gc.h"
#include "foundation/values/script_value.h"

namespace lirra {

class CountedValue {
 public:
  CountedValue() = default;
  CountedValue(ScriptValue value) { *this = value; }
  CountedValue(const CountedValue& other) { *this = other.value_; }
  CountedValue& operator=(const CountedValue& other) { return *this = other.value_; }
  // Stores exactly `value`.
  [[gnu::always_inline]] CountedValue& operator=(ScriptValue value) {
    value.AddRef();
    value_.Release();
    Gc::WriteBarrier(&value_, value.Word());
    value_ = value;
    return *this;
  }
  ~CountedValue() { value_.Release(); }

  // Stores on behalf of the running code: an object that it may not touch becomes undefined.
  void CopyFrom(ScriptValue value) { *this = value.Checked(); }
  void Clear() {
    value_.Release();
    value_ = ScriptValue::Undefined();
  }
  void SetAttachedAtom(Gc& gc, ScriptValue atom) { *this = value_.WithAttachedAtom(gc, atom); }

  ScriptValue Get() const { return value_; }
  operator ScriptValue() const { return value_; }
  const ScriptValue* operator->() const { return &value_; }

 private:
  ScriptValue value_;
};

}  // namespace lirra
