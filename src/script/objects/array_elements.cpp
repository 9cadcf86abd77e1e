// Elements are members named by their decimal index. Scripts choose "length" freely, so no loop here may take
// it for the amount of work that is reasonable.
#include <algorithm>
#include <cmath>

#include "script/objects/accessor_entry.h"
#include "script/objects/running_rules.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

int64_t WholeLength(double length) {
  return std::isnan(length) ? 0 : static_cast<int64_t>(std::clamp(length, -0x1p31, 0x1p31));
}

}  // namespace

int32_t ScriptObject::GetLength() const {
  const PropertySlot* slot = FindSlot(player_.names.length);
  if (!slot) return 0;
  const ScriptValue length = slot->Value();
  if (length.IsInt()) return length.AsInt();
  return static_cast<int32_t>(std::min<int64_t>(WholeLength(length.ToNumber(player_)), INT32_MAX));
}

[[gnu::noinline]] void ScriptObject::SetArrayLength(int64_t length, bool create) {
  const ScriptValue name = player_.names.length;
  const ScriptValue value = ScriptValue::FromInt(player_.gc, length);
  PropertySlot* slot = FindSlot(name);
  if (!slot && create) slot = SetMember(name, value, SlotFlags::Internal);
  if (!slot) return;

  const ScriptValue oldValue = slot->Value();
  const int64_t oldLength = oldValue.IsNumber() ? WholeLength(oldValue.AsNumber()) : 0;
  AccessorEntry* entry = FindAccessor(name, Running::IsCaseSensitive(player_));
  if (entry) CallWatcher(*entry, name, oldValue, value);
  if (length == oldLength) return;
  const bool cuts = Is(NativeKind::Array) && length < oldLength;
  if (cuts) DeleteElements(std::max<int64_t>(length, 0), oldLength);
  if (entry || cuts) slot = FindSlot(name);
  if (slot) slot->value = value;
}

void ScriptObject::DeleteElements(int64_t first, int64_t end) {
  player_.run.NoteWork(std::min<size_t>(end - first, Slots().size()));
  if (end - first <= static_cast<int64_t>(Slots().size())) {
    for (int64_t index = first; index < end; ++index)
      DeleteMember(player_.IntToAtom(static_cast<int32_t>(index)));
    return;
  }
  ForEachSlot([&](const PropertySlot& slot) {
    const std::optional<int32_t> index = slot.name->CachedInt();
    if (index && *index >= first && *index < end) DeleteMember(player_.IntToAtom(*index));
  });
}

ScriptValue ScriptObject::GetIndexed(int32_t index) const {
  return GetOwn(player_.IntToAtom(index)).value_or(ScriptValue::Undefined());
}

ScriptValue ScriptObject::ArrayGetAt(int32_t index) const {
  return index >= 0 && index < GetLength() ? GetIndexed(index) : ScriptValue::Undefined();
}

bool ScriptObject::SetIndexed(int32_t index, ScriptValue value, SlotFlags flags) {
  return SetMember(player_.IntToAtom(index), value, flags);
}

bool ScriptObject::ReplaceIndexed(int32_t index, ScriptValue value) {
  const ScriptValue name = player_.IntToAtom(index);
  DeleteMember(name);
  return SetMember(name, value);
}

bool ScriptObject::ArrayPush(ScriptValue value, SlotFlags flags) {
  const int32_t length = GetLength();
  const bool written = SetIndexed(length, value, flags);
  if (!Is(NativeKind::Array)) SetArrayLength(int64_t{length} + 1);
  return written;
}

ScriptValue ScriptObject::ArrayPop() {
  const int32_t length = GetLength();
  if (length <= 0) return {};
  const ScriptValue last = GetIndexed(length - 1);
  DeleteMember(player_.IntToAtom(length - 1));
  if (Is(NativeKind::Array)) SetArrayLength(length - 1);
  return last;
}

void ScriptObject::ArrayShiftElements(int32_t distance) {
  if (distance == 0 || !Sandbox::CanAccessObject(player_, *this)) return;
  const int32_t length = GetLength();
  const int64_t newLength = std::max<int64_t>(int64_t{length} + distance, 0);
  if (length <= 0 || newLength > INT32_MAX) return;
  if (distance < 0) {
    for (int32_t to = 0; to < newLength; ++to) {
      if (!MoveElement(to - distance, to)) return;
    }
  } else {
    for (int32_t from = length - 1; from >= 0; --from) {
      if (!MoveElement(from, from + distance)) return;
    }
    for (int32_t index = 0; index < distance; ++index) ReplaceIndexed(index, ScriptValue::Undefined());
  }
  if (Is(NativeKind::Array)) SetArrayLength(newLength);
}

// The target becomes the newest member. False when the loop has to end.
bool ScriptObject::MoveElement(int32_t from, int32_t to) {
  const ScriptValue value = GetIndexed(from);
  const ScriptValue name = player_.IntToAtom(to);
  PropertySlot* slot = slots_.HasIndex() && !slots_.IsFull() && !GetTimeline() ? FindSlot(name) : nullptr;
  if (slot && !slot->Has(SlotFlags::DontDelete)) {
    RemoveAccessor(name);
    slots_.Remove(*slot);
    slots_.Append(name.AsString())->value = value;
  } else {
    ReplaceIndexed(to, value);
  }
  return player_.ContinueNativeLoop();
}

}  // namespace lirra
