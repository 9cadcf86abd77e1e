#include "builtins/core/array_sort.h"

#include <algorithm>
#include <optional>

#include "foundation/memory/buffer.h"
#include "foundation/values/rooted_value.h"
#include "script/interpreter/call_request.h"
#include "script/interpreter/calls/repeated_call.h"
#include "script/objects/native_call.h"
#include "script/objects/running_rules.h"

namespace lirra {
namespace {

struct SortOptions {
  // The bits are the constants of the Array class.
  static SortOptions FromBits(int32_t bits) {
    const auto bit = [bits](int number) { return (bits >> number & 1) != 0; };
    return {bit(0), bit(1), bit(2), bit(3), bit(4)};
  }

  SortOptions Ascending() const { return {caseInsensitive, false, unique, returnIndices, numeric}; }

  bool caseInsensitive = false;
  bool descending = false;
  bool unique = false;
  bool returnIndices = false;
  bool numeric = false;
};

// Sorts the indices of a copy of the elements, so that a comparison which changes the array does no harm.
class ArraySorter {
 public:
  ArraySorter(NativeCall& call, ScriptObject& array) : call_(call), player_(call.player), array_(array) {}

  // Descending order is the ascending one reversed.
  SortOptions options;
  ScriptObject* compareFunction = nullptr;
  bool byFields = false;

  bool AddField(ScriptValue name, SortOptions fieldOptions) {
    return fieldNames_.Push(name) && fieldOptions_.Push(fieldOptions);
  }

  void Run() {
    if (compareFunction)
      compare_.emplace(player_, CallRequest{.function = compareFunction, .clip = call_.clip});
    if (!CopyElements() || !SortOrder()) return;
    if (options.descending) std::reverse(order_.begin(), order_.end());
    if (options.unique && HasEqualNeighbors()) return call_.Return(0);
    if (options.returnIndices) return call_.Return(OrderAsArray());
    WriteBack();
    call_.Return(&array_);
  }

 private:
  struct Range {
    int32_t low;
    int32_t high;
  };

  int32_t Count() const { return static_cast<int32_t>(order_.size()); }

  // Each element that moved is deleted and written again, from the first up. When all from the first that
  // moved on have moved, they come out in the order that they have now.
  void WriteBack() {
    int32_t next = 0;
    while (next < Count() && order_[next] == next) ++next;
    bool allMoved = true;
    for (int32_t i = next; i < Count() && allMoved; ++i) allMoved = order_[i] != i;
    if (allMoved) {
      next = array_.RewriteLastElements(next, Count(), [this](int32_t i) { return values_[order_[i]]; });
    }
    for (int32_t i = next; i < Count(); ++i) {
      if (order_[i] != i) array_.ReplaceIndexed(i, values_[order_[i]]);
    }
  }

  bool CopyElements() {
    const int32_t length = array_.GetLength();
    if (length > static_cast<int32_t>(SlotTable::kMaxCapacity)) return false;
    for (int32_t i = 0; i < length; ++i) {
      if (!values_.Push(array_.GetIndexed(i)) || !order_.Push(i) || !player_.ContinueNativeLoop())
        return false;
    }
    return compareFunction || byFields || texts_.Resize(values_.size());
  }

  // The left part first, as a recursive sort would take them. False when the sort had to be given up.
  bool SortOrder() {
    Buffer<Range> waiting;
    if (!waiting.Push({0, Count() - 1})) return false;
    while (!waiting.empty() && !stopped_) {
      const Range range = waiting.Pop();
      if (range.high - range.low == 1) {
        if (Exceeds(range.low, range.high)) std::swap(order_[range.low], order_[range.high]);
      } else if (range.low < range.high) {
        const int32_t middle = Partition(range);
        if (!waiting.Push({middle + 1, range.high}) || !waiting.Push({range.low, middle - 1})) return false;
      }
    }
    return !stopped_;
  }

  // Around the first entry; equal ones end up to its right. Gives its new place.
  int32_t Partition(Range range) {
    int32_t i = range.low + 1;
    int32_t j = range.high;
    while (true) {
      while (i < j && Exceeds(range.low, i)) ++i;
      while (j > range.low && !Exceeds(range.low, j)) --j;
      if (i >= j) break;
      std::swap(order_[i++], order_[j--]);
    }
    std::swap(order_[range.low], order_[j]);
    return j;
  }

  // Whether the entry at the first position sorts after that at the second.
  bool Exceeds(int32_t first, int32_t second) {
    stopped_ = stopped_ || !player_.ContinueNativeLoop();
    if (stopped_) return false;
    if (!compareFunction) return CompareElements(order_[first], order_[second]) > 0;
    return (*compare_)({values_[order_[first]], values_[order_[second]]}).ToNumber(player_) > 0;
  }

  bool HasEqualNeighbors() {
    const auto equal = [this](int32_t a, int32_t b) { return CompareElements(a, b) == 0; };
    return std::adjacent_find(order_.begin(), order_.end(), equal) != order_.end();
  }

  int CompareElements(int32_t a, int32_t b) {
    if (byFields) return CompareFields(values_[a], values_[b]);
    if (ComparesAsNumbers(values_[a], values_[b], options)) return CompareNumbers(values_[a], values_[b]);
    const ScriptString* first = ElementText(a);
    return first->Units().compare(ElementText(b)->Units());
  }

  // An object may answer differently each time, but the text of a primitive is worth keeping.
  const ScriptString* ElementText(int32_t index) {
    if (texts_.empty() || values_[index].IsObject()) return SortText(values_[index], options);
    if (texts_[index].IsUndefined())
      texts_.Set(index, ScriptValue::FromString(SortText(values_[index], options)));
    return texts_[index].AsString();
  }

  int CompareFields(ScriptValue a, ScriptValue b) {
    if (fieldNames_.empty()) return 0;
    if (!a.IsObject() || !b.IsObject()) return CompareValues(a, b, fieldOptions_[0]);
    const bool caseSensitive = Running::IsCaseSensitive(player_);
    for (size_t i = 0; i < fieldNames_.size() && player_.ContinueNativeLoop(); ++i) {
      const MemberLookup first = player_.GetMemberForRules(*a.AsObject(), fieldNames_[i], caseSensitive);
      const MemberLookup second = player_.GetMemberForRules(*b.AsObject(), fieldNames_[i], caseSensitive);
      if (const int result = CompareValues(first.value, second.value, fieldOptions_[i])) return result;
    }
    return 0;
  }

  int CompareValues(ScriptValue a, ScriptValue b, SortOptions rules) const {
    const int sign = rules.descending ? -1 : 1;
    if (ComparesAsNumbers(a, b, rules)) return sign * CompareNumbers(a, b);
    const ScriptString* first = SortText(a, rules);
    return sign * first->Units().compare(SortText(b, rules)->Units());
  }

  static bool ComparesAsNumbers(ScriptValue a, ScriptValue b, SortOptions rules) {
    return rules.numeric && a.IsNumber() && b.IsNumber();
  }
  // NaN equals everything.
  static int CompareNumbers(ScriptValue a, ScriptValue b) {
    return (a.AsNumber() > b.AsNumber()) - (a.AsNumber() < b.AsNumber());
  }

  ScriptString* SortText(ScriptValue value, SortOptions rules) const {
    ScriptString* text = player_.ValueToScriptString(value);
    if (rules.caseInsensitive) text = text->ToUpperCase();
    return text ? text : ScriptString::Empty(player_.gc);
  }

  ScriptObject* OrderAsArray() const {
    ScriptObject* indices = player_.NewArrayObject(Count());
    for (const int32_t index : order_) indices->ArrayPush(ScriptValue::FromSmallInt(index));
    return indices;
  }

  NativeCall& call_;
  Player& player_;
  ScriptObject& array_;
  RootedValueVector values_;
  RootedValueVector texts_;
  Buffer<int32_t> order_;
  RootedValueVector fieldNames_;
  Buffer<SortOptions> fieldOptions_;
  std::optional<RepeatedCall> compare_;
  bool stopped_ = false;
};

ScriptObject* ArrayIn(ScriptValue value) {
  return value.IsObject() && value.AsObject()->Is(NativeKind::Array) ? value.AsObject() : nullptr;
}

// The options are either one set for all fields, or an array with a set for each.
bool AddSortFields(NativeCall& call, ArraySorter& sorter, const ScriptObject& names) {
  Player& player = call.player;
  const int32_t count = names.GetLength();
  const ScriptObject* optionList = ArrayIn(call.Arg(1));
  if (optionList && optionList->GetLength() != count) optionList = nullptr;
  if (call.Has(1) && !call.Arg(1).IsObject()) sorter.options = SortOptions::FromBits(call.Int(1));
  for (int32_t i = 0; i < count; ++i) {
    const ScriptValue name = player.AsNameAtom(names.GetIndexed(i));
    const SortOptions options = optionList ? SortOptions::FromBits(optionList->GetIndexed(i).ToInt32(player))
                                           : sorter.options.Ascending();
    if (optionList && i == 0) sorter.options = options.Ascending();
    if (!sorter.AddField(name, options) || !player.ContinueNativeLoop()) return false;
  }
  return true;
}

}  // namespace

void ArraySort(NativeCall& call, ScriptObject& array) {
  ArraySorter sorter(call, array);
  sorter.compareFunction = call.Arg(0).ObjectOrNull();
  if (call.Has(0) && !sorter.compareFunction && !call.Arg(0).IsNumber()) return;
  for (const int i : {0, 1}) {
    if (call.Arg(i).IsNumber()) sorter.options = SortOptions::FromBits(call.Int(i));
  }
  sorter.Run();
}

void ArraySortOn(NativeCall& call, ScriptObject& array) {
  if (!call.Has(0)) return;
  ArraySorter sorter(call, array);
  sorter.byFields = true;
  if (const ScriptObject* names = ArrayIn(call.Arg(0))) {
    if (!AddSortFields(call, sorter, *names)) return;
  } else if (!call.Arg(0).IsObject()) {
    if (call.Arg(1).IsNumber()) sorter.options = SortOptions::FromBits(call.Int(1));
    if (!sorter.AddField(call.Name(0), sorter.options.Ascending())) return;
  }
  sorter.Run();
}

}  // namespace lirra
