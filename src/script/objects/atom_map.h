// A collected hash table keyed by atoms. Every operation says whether names are compared exactly or without
// regard to case. Make one with Gc::New.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "foundation/gc/gc_ptr.h"
#include "foundation/values/counted_value.h"
#include "script/objects/name_probe.h"

namespace lirra {

// `Value` is a type that may lie in a collected object, such as CountedValue or GcPtr.
template <typename Value>
class AtomHashMap : public CollectedObject {
 public:
  ~AtomHashMap() override { std::destroy_n(cells_.Get(), cellCount_); }

  uint32_t Count() const { return usedCount_ - deletedCount_; }

  // Good until the next insertion.
  Value* Find(ScriptValue atom, bool caseSensitive) const {
    Cell* cell = Search(atom.AsString(), caseSensitive);
    return cell && cell->name ? &cell->value : nullptr;
  }

  // Replaces a matching entry, name and all. False when there is no memory.
  bool Insert(ScriptValue atom, const Value& value, bool caseSensitive) {
    if ((uint64_t{usedCount_} + 1) * 5 >= uint64_t{cellCount_} * 4 && !Grow()) return false;
    Cell& cell = *Search(atom.AsString(), caseSensitive);
    if (!cell.name) ++usedCount_;
    cell.name = atom.AsString();
    cell.value = value;
    return true;
  }

  bool Remove(ScriptValue atom, bool caseSensitive) {
    Cell* cell = Search(atom.AsString(), caseSensitive);
    if (!cell || !cell->name) return false;
    *cell = Cell{.deleted = true};
    ++deletedCount_;
    return true;
  }

  void Clear() {
    for (Cell& cell : Cells()) cell = Cell();
    usedCount_ = deletedCount_ = 0;
  }

  // Calls visit(atom, value) in no particular order. It may remove entries, but not insert any.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (Cell& cell : Cells()) {
      if (cell.name) visit(ScriptValue::FromAtom(cell.name), cell.value);
    }
  }

 private:
  static constexpr uint32_t kFirstCellCount = 8;

  struct Cell {
    GcPtr<ScriptString> name{};
    Value value{};
    bool deleted = false;
  };

  std::span<Cell> Cells() const { return {cells_.Get(), cellCount_}; }

  // The matching cell, else the empty one that ends the search; null while there are no cells.
  Cell* Search(const ScriptString* name, bool caseSensitive) const {
    if (!cells_) return nullptr;
    for (NameProbe probe(*name, cellCount_);; probe.Next()) {
      Cell& cell = cells_[probe.Cell()];
      if (cell.name ? NameMatches(cell.name, name, caseSensitive) : !cell.deleted) return &cell;
    }
  }

  // A table that is largely deleted cells is only purged of them.
  bool Grow() {
    const uint32_t cellCount = !cells_                    ? kFirstCellCount
                               : Count() * 2 < usedCount_ ? cellCount_
                                                          : cellCount_ * 2;
    Cell* cells = Gc::Of(this).template NewArray<Cell>(cellCount);
    if (!cells) return false;
    const std::span<Cell> old = Cells();
    cells_ = cells;
    cellCount_ = cellCount;
    usedCount_ = Count();
    deletedCount_ = 0;
    for (Cell& cell : old) {
      if (cell.name) *Search(cell.name, true) = cell;
      cell = Cell();
    }
    return true;
  }

  GcPtr<Cell> cells_;
  uint32_t cellCount_ = 0;
  uint32_t usedCount_ = 0;  // Live or deleted.
  uint32_t deletedCount_ = 0;
};

// From names to script values.
class AtomMap final : public AtomHashMap<CountedValue> {};

}  // namespace lirra
