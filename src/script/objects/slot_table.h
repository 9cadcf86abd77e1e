// The members of one object, in the order in which they were made. A deleted member leaves a hole until the
// table is full and closes its holes. Small tables are scanned; larger ones also keep a hash index of slot
// numbers, with twice as many cells as there are slots, so that a search always meets an empty cell.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "script/objects/name_probe.h"
#include "script/objects/property_slot.h"

namespace lirra {

// Lives inside a collected object.
class SlotTable {
 public:
  static constexpr uint32_t kInlineCapacity = 4;
  static constexpr uint32_t kMaxScannedCapacity = 8;
  static constexpr uint32_t kMaxCapacity = 1 << 24;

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
  // A new last slot, undefined and without flags; null when there is no room for it.
  PropertySlot* Append(ScriptString* name) {
    if (IsFull() && !MakeRoom()) [[unlikely]]
      return nullptr;
    PropertySlot& slot = slots_[count_];
    slot.name = name;
    if (index_) Index(count_);
    ++count_;
    return &slot;
  }
  void Remove(PropertySlot& slot);
  void Clear();

 private:
  // A cell holds a slot number plus one.
  static constexpr uint32_t kEmptyCell = 0;
  static constexpr uint32_t kDeletedCell = UINT32_MAX;

  PropertySlot* FindIndexed(const ScriptString* name, bool caseSensitive) const;
  PropertySlot* FindCaseBlind(const ScriptString* name) const;
  bool MakeRoom();
  bool Rebuild(Gc& gc, uint32_t capacity);
  void Index(uint32_t number);

  GcPtr<PropertySlot> slots_;
  GcPtr<uint32_t> index_;
  uint32_t count_ = 0;
  uint32_t capacity_ = kInlineCapacity;
  uint32_t cellCount_ = 0;
  // The slot number of the last element found, less its index. An array's elements mostly lie in order,
  // so this finds the others without a visit to the index.
  mutable uint32_t elementBase_ = 0;
  std::array<PropertySlot, kInlineCapacity> inline_;
};

}  // namespace lirra
