// What few objects need. An object has none of this until the first field is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/gc/gc_ptr.h"
#include "foundation/values/counted_value.h"
#include "script/objects/native_peer.h"
#include "script/objects/property_slot.h"

namespace lirra {

class AccessorMap;
class ClipRef;
class ContainerLinks;
class Player;
class WeakRef;
struct NativeCall;

using NativeDispatcher = void (*)(NativeCall&);

// The arguments of a call where they lie on the value stack, argument 0 on top. One that was not passed
// reads as undefined.
class StackArguments {
 public:
  StackArguments(const ScriptValue* top, size_t count) : top_(top), count_(count) {}
  size_t Count() const { return count_; }
  bool Has(size_t i) const { return i < count_; }
  ScriptValue operator[](size_t i) const {
    return Has(i) ? top_[-1 - static_cast<ptrdiff_t>(i)] : ScriptValue::Undefined();
  }

 private:
  const ScriptValue* top_;
  size_t count_;
};

// A quicker way into a native function for the calls that it can answer from their arguments alone, read
// where they lie: it may not look at "this", run any script, make a long text or touch anything but its
// result, which is what the dispatcher would have given. False leaves the call to the dispatcher.
using NativeShortcut = bool (*)(Player& player, int32_t methodIndex, StackArguments arguments,
                                ScriptValue& result);

// Collected, and destroyed by its object.
struct ObjectExtension {
  static constexpr int32_t kNoSerialIndex = -1;
  static constexpr int32_t kGlobalDebugId = -2;

  // What an object without an extension reads as.
  static const ObjectExtension kDefault;

  NativeDispatcher dispatcher = nullptr;  // Only a native function has one.
  NativeShortcut shortcut = nullptr;      // And only a few of them this.
  int32_t methodIndex = 0;
  int32_t serialIndex = kNoSerialIndex;  // Its place among the objects being serialized.
  CountedPtr<NativePeer> peer;
  GcPtr<AccessorMap> accessors;
  GcPtr<ClipRef> clipRef;
  GcPtr<WeakRef> weakRef;
  GcPtr<ContainerLinks> containerLinks;  // The shared-object data that holds the object.
  GcPtr<CountedValue> interfaces;
  uint32_t interfaceCount = 0;
  int32_t debugId = 0;          // Given by the debugger; 0 while it does not know the object.
  CountedValue variableName;    // Of a boxed variable: the atom of its path.
  CountedValue registeredName;  // Of a registered class: the atom of its symbol's name.

  WatchWords watch;
  bool reportingGetters = false;
  CountedValue name;  // Of a function: the atom under which it was last stored.
  // Of a function last stored as a member of a named function: that function's name.
  CountedValue ownerClassName;
  CountedValue className;
};

}  // namespace lirra
