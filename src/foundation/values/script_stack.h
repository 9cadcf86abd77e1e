// The stack of values that scripts work on. It is a root, but owns no counts, so pushing and popping never
// touch an object. Slots above the top hold undefined, lest they keep garbage alive. Any push may move the
// items: hold an index, not a pointer, across one.
#pragma once

#include <cstddef>
#include <span>
#include <utility>

#include "foundation/gc/gc_root.h"
#include "foundation/memory/buffer.h"
#include "foundation/values/script_value.h"

namespace lirra {

class ScriptStack {
 public:
  static constexpr size_t kInitialCapacity = 128;

  explicit ScriptStack(Gc& gc) : root_(gc, nullptr, 0) {}

  // If the stack cannot grow, the value is lost and memory counts as exhausted.
  [[gnu::always_inline]] void Push(ScriptValue value) {
    if (top_ == items_.end() && !Grow()) [[unlikely]]
      return;
    *top_++ = value;
  }
  // Pop and Peek give undefined where the stack holds nothing.
  ScriptValue Pop() { return IsEmpty() ? ScriptValue::Undefined() : std::exchange(*--top_, {}); }
  ScriptValue Peek(size_t depth = 0) const {
    return depth < Size() ? *(top_ - 1 - depth) : ScriptValue::Undefined();
  }
  // Pops up to `count` values.
  void Drop(size_t count) { Truncate(count < Size() ? Size() - count : 0); }
  // Pops until at most `size` values are left.
  void Truncate(size_t size) {
    while (Size() > size) *--top_ = ScriptValue::Undefined();
  }
  void Clear() { Truncate(0); }

  // Unchecked access, from the bottom and from the top.
  ScriptValue& operator[](size_t index) { return items_[index]; }
  ScriptValue operator[](size_t index) const { return items_[index]; }
  ScriptValue& Top(size_t depth = 0) { return *(top_ - 1 - depth); }
  std::span<ScriptValue> Values() { return {items_.data(), Size()}; }

  // For the interpreter's inner loop, which keeps the top in a register and hands it back before any other
  // operation. Reserve makes room for `count` more values.
  ScriptValue* TopPointer() { return top_; }
  ScriptValue* EndPointer() { return items_.end(); }
  void SetTopPointer(ScriptValue* top) { top_ = top; }
  [[nodiscard]] bool Reserve(size_t count) {
    while (Capacity() - Size() < count) {
      if (!Grow()) return false;
    }
    return true;
  }

  size_t Size() const { return static_cast<size_t>(top_ - items_.data()); }
  bool IsEmpty() const { return top_ == items_.data(); }
  size_t Capacity() const { return items_.size(); }

  // Runs the collector's release pass, sparing the objects on this stack.
  void RunReleasePass();

 private:
  bool Grow();

  ScriptValue* top_ = nullptr;
  Buffer<ScriptValue> items_;
  GcRoot root_;
};

}  // namespace lirra
