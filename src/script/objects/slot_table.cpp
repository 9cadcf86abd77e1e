#include "script/objects/slot_table.h"

#include <algorithm>
#include <bit>
#include <memory>

namespace lirra {

SlotTable::~SlotTable() {
  std::destroy_n(slots_.Get(), count_);
  std::destroy_n(elements_.Get(), elementCount_);
}

// Kept to the few registers that need no saving.
[[gnu::noinline]] PropertySlot* SlotTable::FindIndexed(const ScriptString* name, bool caseSensitive) const {
  if (name->CachedInt()) [[unlikely]]
    return FindIndexedElement(name, caseSensitive);
  for (NameProbe probe(*name, cellCount_);; probe.Next()) {
    const uint32_t cell = index_[probe.Cell()];
    if (cell == kEmptyCell) return nullptr;
    if (cell != kDeletedCell && NameMatches(slots_[cell - 1].name, name, caseSensitive))
      return &slots_[cell - 1];
  }
}

[[gnu::noinline]] PropertySlot* SlotTable::FindIndexedElement(const ScriptString* name,
                                                              bool caseSensitive) const {
  const int32_t element = *name->CachedInt();
  const uint32_t guess = elementBase_ + element;
  if (guess < count_ && slots_[guess].name == name) return &slots_[guess];
  for (NameProbe probe(*name, cellCount_);; probe.Next()) {
    const uint32_t cell = index_[probe.Cell()];
    if (cell == kEmptyCell) return nullptr;
    if (cell == kDeletedCell || !NameMatches(slots_[cell - 1].name, name, caseSensitive)) continue;
    elementBase_ = cell - 1 - element;
    return &slots_[cell - 1];
  }
}

[[gnu::noinline]] PropertySlot* SlotTable::FindCaseBlind(const ScriptString* name) const {
  if (index_) return FindIndexed(name, false);
  for (PropertySlot& slot : Slots()) {
    if (NameMatches(slot.name, name, false)) return &slot;
  }
  return nullptr;
}

// One probe finds the name, or else the cell that Index would give the new slot.
[[gnu::noinline]] PropertySlot* SlotTable::AppendIndexed(ScriptString* name, bool caseSensitive) {
  uint32_t* free = nullptr;
  for (NameProbe probe(*name, cellCount_);; probe.Next()) {
    uint32_t& cell = index_[probe.Cell()];
    if (cell == kEmptyCell || cell == kDeletedCell) {
      if (!free) free = &cell;
      if (cell == kEmptyCell) break;
    } else if (NameMatches(slots_[cell - 1].name, name, caseSensitive)) {
      return nullptr;
    }
  }
  PropertySlot& slot = *std::construct_at(&slots_[count_]);
  slot.name = name;
  *free = ++count_;
  return &slot;
}

PropertySlot* SlotTable::AppendLayout(const SlotLayout& layout) {
  PropertySlot* first = slots_ + count_;
  for (uint32_t number = count_; number < layout.count; ++number)
    std::construct_at(&slots_[number])->name = const_cast<ScriptString*>(layout.names[number]);
  // Each name takes the cell that it took in the table that the layout was made from.
  if (index_) std::copy_n(layout.cells.data(), cellCount_, index_.Get());
  count_ = layout.count;
  return first;
}

bool SlotTable::Record(SlotLayout& layout, uint32_t count, bool caseSensitive) const {
  if (count_ > SlotLayout::kMostSlots || count > count_ || elementCount_ != 0 ||
      cellCount_ > layout.cells.size()) {
    return false;
  }
  for (uint32_t number = 0; number < count_; ++number) {
    const ScriptString* name = slots_[number].name.Get();
    if (!name || name->CachedInt()) return false;
    layout.names[number] = name;
  }
  layout.count = count_;
  layout.first = count_ - count;
  layout.capacity = capacity_;
  layout.cellCount = cellCount_;
  layout.caseSensitive = caseSensitive;
  std::copy_n(index_.Get(), cellCount_, layout.cells.data());
  return true;
}

// A small object is seldom done with the members that it is made with: room for a few more spares it a second
// table, and an index too.
void SlotTable::Reserve(Gc& gc, uint32_t capacity) {
  if (capacity > kInlineCapacity) capacity = std::max(capacity, kMaxScannedCapacity);
  if (capacity > capacity_) Rebuild(gc, capacity);
}

void SlotTable::ReserveInRoom(Gc& gc, uint32_t capacity) {
  capacity = CapacityFor(capacity);
  if (capacity <= capacity_) return;
  uint32_t* index = nullptr;
  if (capacity > kMaxScannedCapacity) {
    // Without its index the table keeps to the slots that it may scan.
    index = gc.NewDataArray<uint32_t>(std::bit_ceil(capacity * 2));
    if (!index) capacity = kMaxScannedCapacity;
  }
  // The room is zeroed, as the inline slots are, and so is the index, whose cells are then all empty.
  static_assert(kEmptyCell == 0);
  capacity_ = capacity;
  if (index) {
    cellCount_ = std::bit_ceil(capacity * 2);
    index_ = index;
  }
}

void SlotTable::Remove(PropertySlot& slot) {
  if (index_) {
    const auto cell = static_cast<uint32_t>(&slot - slots_ + 1);
    NameProbe probe(*slot.name, cellCount_);
    while (index_[probe.Cell()] != cell) probe.Next();
    index_[probe.Cell()] = kDeletedCell;
  }
  slot = PropertySlot();
}

void SlotTable::Clear() {
  std::fill_n(slots_.Get(), count_, PropertySlot());
  std::fill_n(index_.Get(), cellCount_, kEmptyCell);
  count_ = 0;
  TruncateElements(0);
  hasElementNames_ = false;
}

bool SlotTable::AppendElement(Gc& gc, ScriptValue value) {
  if (elementCount_ == elementCapacity_) {
    const uint32_t capacity = std::max<uint32_t>(elementCapacity_ * 2, kMaxScannedCapacity);
    CountedValue* elements = gc.NewArray<CountedValue>(capacity);
    if (!elements) return false;
    for (uint32_t i = 0; i < elementCount_; ++i) {
      elements[i] = elements_[i];
      elements_[i].Clear();
    }
    CountedValue* old = elements_.Get();
    elements_ = elements;
    Gc::Free(old);
    elementCapacity_ = capacity;
  }
  if (elementCount_ == 0) elementsAt_ = count_;
  elements_[elementCount_++] = value;
  return true;
}

void SlotTable::TruncateElements(uint32_t first) {
  for (; elementCount_ > first; --elementCount_) elements_[elementCount_ - 1].Clear();
  if (elementCount_ > 0) return;
  Gc::Free(elements_.Get());
  elements_ = nullptr;
  elementCapacity_ = 0;
}

bool SlotTable::SpreadElements(Gc& gc, const std::function<ScriptString*(int32_t)>& nameOf) {
  if (elementCount_ == 0) return true;
  const auto live = std::count_if(Slots().begin(), Slots().end(), [](auto& slot) { return !slot.IsEmpty(); });
  const uint32_t capacity =
      std::max(std::bit_ceil(static_cast<uint32_t>(live) + elementCount_), kInlineCapacity);
  if (capacity > kMaxCapacity) return false;
  const uint32_t cellCount = capacity > kMaxScannedCapacity ? std::bit_ceil(capacity * 2) : 0;
  // Only this frame refers to the new slots until they are in place; the names are stored in them as soon as
  // they are made, which keeps them alive.
  PropertySlot* slots = gc.NewArray<PropertySlot>(capacity);
  uint32_t* index = slots && cellCount ? gc.NewDataArray<uint32_t>(cellCount) : nullptr;
  if (!slots || (cellCount && !index)) return false;
  uint32_t number = 0;
  const auto moveSlots = [&](uint32_t from, uint32_t to) {
    for (PropertySlot& slot : Slots().subspan(from, to - from)) {
      if (!slot.IsEmpty()) slots[number++] = slot;
    }
  };
  moveSlots(0, elementsAt_);
  for (uint32_t element = 0; element < elementCount_; ++element) {
    ScriptString* name = nameOf(static_cast<int32_t>(element));
    if (!name) {
      std::fill_n(slots, number, PropertySlot());
      return false;
    }
    slots[number].name = name;
    slots[number++].value = elements_[element];
  }
  moveSlots(elementsAt_, count_);

  for (PropertySlot& slot : Slots()) slot = PropertySlot();
  slots_ = slots;
  index_ = index;
  count_ = number;
  capacity_ = capacity;
  cellCount_ = cellCount;
  elementBase_ = 0;
  for (uint32_t i = 0; i < count_ && index; ++i) Index(i);
  TruncateElements(0);
  hasElementNames_ = true;
  return true;
}

// Closing the holes is enough while it frees a quarter of the table.
[[gnu::noinline]] bool SlotTable::MakeRoom() {
  const auto live = std::count_if(Slots().begin(), Slots().end(), [](auto& slot) { return !slot.IsEmpty(); });
  return Rebuild(Gc::Of(slots_), live * 4 < int64_t{capacity_} * 3 ? capacity_ : capacity_ * 2);
}

bool SlotTable::Rebuild(Gc& gc, uint32_t capacity) {
  if (capacity > kMaxCapacity) return false;
  const bool grows = capacity != capacity_;
  const uint32_t cellCount = capacity > kMaxScannedCapacity ? std::bit_ceil(capacity * 2) : 0;
  PropertySlot* slots = grows ? gc.NewArray<PropertySlot>(capacity) : slots_.Get();
  uint32_t* index = grows && cellCount ? gc.NewDataArray<uint32_t>(cellCount) : index_.Get();
  if (!slots || (cellCount && !index)) return false;

  uint32_t live = 0;
  uint32_t elementsAt = elementsAt_;
  for (PropertySlot& slot : Slots()) {
    if (slot.IsEmpty()) {
      if (&slot - slots_.Get() < elementsAt_) --elementsAt;
      continue;
    }
    PropertySlot& target = slots[live++];
    if (&target == &slot) continue;
    target = slot;
    slot = PropertySlot();
  }
  slots_ = slots;
  index_ = index;
  count_ = live;
  elementsAt_ = elementsAt;
  capacity_ = capacity;
  cellCount_ = cellCount;
  if (index) {
    std::fill_n(index, cellCount, kEmptyCell);
    for (uint32_t number = 0; number < live; ++number) Index(number);
  }
  return true;
}

void SlotTable::Index(uint32_t number) {
  NameProbe probe(*slots_[number].name, cellCount_);
  while (index_[probe.Cell()] != kEmptyCell && index_[probe.Cell()] != kDeletedCell) probe.Next();
  index_[probe.Cell()] = number + 1;
}

}  // namespace lirra
