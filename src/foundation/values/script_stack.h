// The stack of values that scripts work on. It is a root, but owns no counts, so pushing and popping never
// touch an object. Slots above the top hold undefined, lest they keep garbage alive. Any push may move the
// items: hold an index, not a pointer, across one.
// Below the first item lie a few cells that always hold undefined, even before the stack has grown, so that a
// test of the kind of the top values fails where the stack holds fewer than it takes, and needs no test of the
// size before it.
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
  // The cells below the first item.
  static constexpr size_t kGuardCells = 3;

  explicit ScriptStack(Gc& gc) : root_(gc, nullptr, 0) {}
  ScriptStack(const ScriptStack&) = delete;
  ScriptStack& operator=(const ScriptStack&) = delete;

  // If the stack cannot grow, the value is lost and memory counts as exhausted.
  [[gnu::always_inline]] void Push(ScriptValue value) {
    if (top_ == end_ && !Grow()) [[unlikely]]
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
  ScriptValue& operator[](size_t index) { return bottom_[index]; }
  ScriptValue operator[](size_t index) const { return bottom_[index]; }
  ScriptValue& Top(size_t depth = 0) { return *(top_ - 1 - depth); }
  std::span<ScriptValue> Values() { return {bottom_, Size()}; }

  // For the interpreter's inner loop, which keeps the top in a register and hands it back before any other
  // operation. Reserve makes room for `count` more values. The guard cells lie below the bottom.
  ScriptValue* TopPointer() { return top_; }
  ScriptValue* EndPointer() { return end_; }
  void SetTopPointer(ScriptValue* top) { top_ = top; }
  [[nodiscard]] bool Reserve(size_t count) {
    while (Capacity() - Size() < count) {
      if (!Grow()) return false;
    }
    return true;
  }

  size_t Size() const { return static_cast<size_t>(top_ - bottom_); }
  bool IsEmpty() const { return top_ == bottom_; }
  size_t Capacity() const { return static_cast<size_t>(end_ - bottom_); }

  // Runs the collector's release pass, sparing the objects on this stack.
  void RunReleasePass();

 private:
  bool Grow();

  // The guard cells alone, until the stack first grows; nothing ever writes them.
  static ScriptValue noItems_[kGuardCells];

  ScriptValue* bottom_ = noItems_ + kGuardCells;
  ScriptValue* top_ = bottom_;
  ScriptValue* end_ = bottom_;
  // The guard cells, then the items.
  Buffer<ScriptValue> items_;
  GcRoot root_;
};

}  // namespace lirra
