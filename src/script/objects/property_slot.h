// One member of a script object. Slots move when their object makes room, so a pointer to one is good only
// until the next write to that object and until any script runs: find the slot again by its name.
#pragma once

#include <cstdint>

#include "foundation/gc/gc_ptr.h"
#include "foundation/values/counted_value.h"

namespace lirra {

// Scripts set these by number, and the debugger is sent them.
enum class SlotFlags : uint16_t {
  None = 0,
  DontEnum = 0x0001,
  DontDelete = 0x0002,
  ReadOnly = 0x0004,
  Changed = 0x0020,  // Written since its shared object was last synchronized.
  NeedsVersion6 = 0x0080,
  LegacyOnly = 0x0100,  // Invisible from version 6 on.
  NeedsVersion7 = 0x0400,
  Accessor = 0x0800,  // The name has an AccessorEntry.
  NeedsVersion8 = 0x1000,

  // These two ask something of one write.
  Force = 0x0040,           // Overwrite a read-only member.
  NoSetterLookup = 0x0200,  // Ignore the setters of the prototypes.

  Internal = DontEnum | DontDelete,
  VersionGates = NeedsVersion6 | NeedsVersion7 | NeedsVersion8,
};

constexpr SlotFlags operator|(SlotFlags a, SlotFlags b) {
  return static_cast<SlotFlags>(static_cast<uint16_t>(a) | static_cast<uint16_t>(b));
}
constexpr SlotFlags operator&(SlotFlags a, SlotFlags b) {
  return static_cast<SlotFlags>(static_cast<uint16_t>(a) & static_cast<uint16_t>(b));
}
constexpr SlotFlags Without(SlotFlags flags, SlotFlags removed) {
  return static_cast<SlotFlags>(static_cast<uint16_t>(flags) & ~static_cast<uint16_t>(removed));
}
constexpr bool HasAny(SlotFlags flags, SlotFlags wanted) { return (flags & wanted) != SlotFlags::None; }

// The gates that content of this version does not pass.
constexpr SlotFlags GatesAbove(int version) {
  if (version >= 8) return SlotFlags::None;
  if (version == 7) return SlotFlags::NeedsVersion8;
  return version == 6 ? SlotFlags::NeedsVersion7 | SlotFlags::NeedsVersion8 : SlotFlags::VersionGates;
}

// What the debugger watches a member or an object for.
struct WatchWords {
  uint16_t first = 0;
  uint16_t second = 0;
};

struct PropertySlot {
  // The bits of `markByte`, by which a shared object tracks its data.
  static constexpr uint8_t kMarkChanged = 1;
  static constexpr uint8_t kMarkSent = 2;

  bool IsEmpty() const { return !name; }
  ScriptValue Name() const { return ScriptValue::FromAtom(name); }
  ScriptValue Value() const { return value->Direct(); }

  bool Has(SlotFlags wanted) const { return HasAny(flags, wanted); }
  void AddFlags(SlotFlags added) { flags = flags | added; }
  void ClearFlags(SlotFlags removed) { flags = Without(flags, removed); }

  CountedValue value;
  GcPtr<ScriptString> name;  // Interned; null once the member has been deleted.
  SlotFlags flags = SlotFlags::None;
  uint8_t markByte = 0;
  WatchWords watch;
};

}  // namespace lirra
