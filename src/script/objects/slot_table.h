// The members of one object, in the order in which they were made. A deleted member leaves a hole until the
// table is full and closes its holes. Small tables are scanned; larger ones also keep a hash index of slot
// numbers, with twice as many cells as there are slots, so that a search always meets an empty cell.
//
// An array's elements, made one after another from 0 up, may instead be kept as bare values without names:
// the elements. They stand together in the order of members, just before the slot numbered ElementsAt(), and
// have no flags, watches or accessors. Whatever needs more of a member than its value first gives every
// element a slot of its own (SpreadElements), and from then on the table keeps no elements.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "script/objects/name_probe.h"
#include "script/objects/property_slot.h"

namespace lirra {

// The names of a table that was made by appending them in turn to an empty one, with the index that they
// gave it, so that another table of the same capacity that begins with the same names may take the rest in
// one step. The names are not kept alive: whoever keeps a layout forgets it before the collector sweeps.
struct SlotLayout {
  static constexpr uint32_t kMostSlots = 16;

  uint32_t count = 0;  // None when 0.
  // The slots that the table has before it takes the others.
  uint32_t first = 0;
  uint32_t capacity = 0;
  uint32_t cellCount = 0;
  // The rule by which the names were told apart.
  bool caseSensitive = true;
  std::array<const ScriptString*, kMostSlots> names{};
  std::array<uint32_t, 2 * kMostSlots> cells{};
};

// Lives inside a collected object.
class SlotTable {
 public:
  static constexpr uint32_t kInlineCapacity = 4;
  static constexpr uint32_t kMaxScannedCapacity = 8;
  static constexpr uint32_t kMaxCapacity = 1 << 24;

  // Only inside the zeroed storage of a new collected object: the slots are made as they are appended.
  SlotTable() { slots_ = inline_.data(); }
  SlotTable(const SlotTable&) = delete;
  SlotTable& operator=(const SlotTable&) = delete;
  ~SlotTable();

  // Includes the holes.
  std::span<PropertySlot> Slots() const { return {slots_.Get(), count_}; }
  bool HasIndex() const { return index_; }
  bool IsFull() const { return count_ == capacity_; }

  PropertySlot* FindExact(const ScriptString* name) const {
    if (index_) return FindIndexed(name, true);
    for (PropertySlot *slot = slots_, *end = slot + count_; slot != end; ++slot) {
      if (slot->name.Get() == name) return slot;
    }
    return nullptr;
  }
  PropertySlot* Find(const ScriptString* name, bool caseSensitive) const {
    return caseSensitive ? FindExact(name) : FindCaseBlind(name);
  }

  // Only a hint: too large a request is ignored.
  void Reserve(Gc& gc, uint32_t capacity);
  // The capacity that Reserve would give, and the bytes that it needs beyond the inline slots.
  static uint32_t CapacityFor(uint32_t capacity) {
    return capacity > kInlineCapacity ? std::max(capacity, kMaxScannedCapacity) : kInlineCapacity;
  }
  static size_t RoomFor(uint32_t capacity) {
    return (CapacityFor(capacity) - kInlineCapacity) * sizeof(PropertySlot);
  }
  // Reserve, for a new table that ends the object that holds it, made with RoomFor(capacity) bytes after it:
  // the inline slots go on into that room.
  void ReserveInRoom(Gc& gc, uint32_t capacity);
  // Where that room begins.
  const void* InlineEnd() const { return inline_.data() + kInlineCapacity; }
  // A new last slot, undefined and without flags; null when there is no room for it.
  [[gnu::always_inline]] PropertySlot* Append(ScriptString* name) {
    if (IsFull() && !MakeRoom()) [[unlikely]]
      return nullptr;
    PropertySlot& slot = *std::construct_at(&slots_[count_]);
    slot.name = name;
    if (const std::optional<int32_t> element = name->CachedInt(); element && *element >= 0)
      hasElementNames_ = true;
    if (index_) Index(count_);
    ++count_;
    return &slot;
  }
  // Append, with the value and flags, for a table that has room and no index yet and a name that spells no
  // element: the first few members of a new object.
  [[gnu::always_inline]] PropertySlot* AppendToNew(ScriptString* name, SlotFlags flags, ScriptValue value) {
    PropertySlot& slot = *std::construct_at(&slots_[count_]);
    slot.value = value;
    slot.flags = flags;
    slot.name = name;
    ++count_;
    return &slot;
  }
  // Append, unless the table has the name; null then, or when there is no room.
  [[gnu::always_inline]] PropertySlot* AppendMissing(ScriptString* name, bool caseSensitive) {
    if (!index_ || IsFull() || name->CachedInt()) [[likely]]
      return Find(name, caseSensitive) ? nullptr : Append(name);
    return AppendIndexed(name, caseSensitive);
  }
  // Whether the table is what the first slots of the layout made of an empty table: those names without a
  // hole, no elements, the same capacity.
  bool BeginsAs(const SlotLayout& layout) const {
    if (count_ != layout.first || capacity_ != layout.capacity || cellCount_ != layout.cellCount ||
        elementCount_ != 0) {
      return false;
    }
    for (uint32_t i = 0; i < count_; ++i) {
      if (slots_[i].name.Get() != layout.names[i]) return false;
    }
    return true;
  }
  // Appends the other names of the layout, undefined and without flags, as Append would one by one, to a
  // table that BeginsAs it. Gives the first of the new slots.
  PropertySlot* AppendLayout(const SlotLayout& layout);
  // The table as a layout whose last `count` slots another table may take at once; false when it can be
  // none: too many slots, a hole, elements or a name that spells an integer among them.
  bool Record(SlotLayout& layout, uint32_t count, bool caseSensitive) const;
  void Remove(PropertySlot& slot);
  void Clear();

  std::span<CountedValue> Elements() const { return {elements_.Get(), elementCount_}; }
  uint32_t ElementsAt() const { return elementCount_ ? elementsAt_ : count_; }
  // Whether the next element, numbered Elements().size(), may be kept as a bare value: no member has been
  // made since the last element, and no slot bears the name of an element.
  bool MayAppendElement() const {
    return !hasElementNames_ && (elementCount_ == 0 || elementsAt_ == count_) &&
           int64_t{elementCount_} + count_ < kMaxCapacity;
  }
  // False when there is no room for it.
  bool AppendElement(Gc& gc, ScriptValue value);
  // Deletes the elements from `first` on.
  void TruncateElements(uint32_t first);
  // Gives each element a slot named by `nameOf` (its number), in its place among the members. False when
  // memory has run out; the elements then stay as they are.
  bool SpreadElements(Gc& gc, const std::function<ScriptString*(int32_t)>& nameOf);

 private:
  // A cell holds a slot number plus one.
  static constexpr uint32_t kEmptyCell = 0;
  static constexpr uint32_t kDeletedCell = UINT32_MAX;

  PropertySlot* FindIndexed(const ScriptString* name, bool caseSensitive) const;
  // For a name that spells an integer, which an element's slot mostly has at its guessed place.
  PropertySlot* FindIndexedElement(const ScriptString* name, bool caseSensitive) const;
  PropertySlot* FindCaseBlind(const ScriptString* name) const;
  PropertySlot* AppendIndexed(ScriptString* name, bool caseSensitive);
  bool MakeRoom();
  bool Rebuild(Gc& gc, uint32_t capacity);
  void Index(uint32_t number);

  GcPtr<PropertySlot> slots_;
  GcPtr<uint32_t> index_;
  GcPtr<CountedValue> elements_;
  uint32_t elementCount_ = 0;
  uint32_t elementCapacity_ = 0;
  uint32_t elementsAt_ = 0;
  bool hasElementNames_ = false;
  uint32_t count_ = 0;
  uint32_t capacity_ = kInlineCapacity;
  uint32_t cellCount_ = 0;
  // The slot number of the last element found, less its index. An array's elements mostly lie in order,
  // so this finds the others without a visit to the index.
  mutable uint32_t elementBase_ = 0;
  // No slot past the count holds anything, and the inline slots are emptied when the table moves out of them,
  // so the destructor releases only the counted slots of wherever the table lies. The slots past the count
  // may be bare zeroes, which read as no name but a value of 0, not undefined: a slot is made afresh when it
  // is appended.
  union {
    std::array<PropertySlot, kInlineCapacity> inline_;
  };
};

}  // namespace lirra
