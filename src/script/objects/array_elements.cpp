// Elements are members named by their decimal index. Scripts choose "length" freely, so no loop here may take
// it for the amount of work that is reasonable.
//
// An array keeps the elements that it makes one after another from 0 up as bare values (see SlotTable), as
// long as nothing could tell them from members with slots: no accessor of its own or on a prototype, no
// watch, no shared data and no debugger. Every path that needs a slot gives all of them slots first.
#include <algorithm>
#include <cmath>

#include "debugger/debugger_client.h"
#include "script/objects/accessor_entry.h"
#include "script/objects/object_stamp.h"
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
  const auto elements = static_cast<int64_t>(Elements().size());
  if (first < elements && end >= elements) {
    player_.run.NoteWork(elements - first);
    Table().TruncateElements(static_cast<uint32_t>(first));
  }
  const auto slots = static_cast<int64_t>(Table().Slots().size());
  player_.run.NoteWork(std::min(end - first, slots));
  if (end - first <= slots) {
    for (int64_t index = first; index < end; ++index)
      DeleteMember(player_.IntToAtom(static_cast<int32_t>(index)));
    return;
  }
  // The elements left lie below `first`, so none of these deletions gives them slots.
  for (size_t i = 0; i < Table().Slots().size(); ++i) {
    const PropertySlot& slot = Table().Slots()[i];
    const std::optional<int32_t> index = slot.IsEmpty() ? std::nullopt : slot.name->CachedInt();
    if (index && *index >= first && *index < end) DeleteMember(player_.IntToAtom(*index));
  }
}

bool ScriptObject::MayKeepElements() const {
  if (variety_ != Variety::Plain || isWrapper_ || hasAccessors_ || Ext().accessors || IsPersistent() ||
      player_.debugger->IsConnected())
    return false;
  int links = 0;
  for (const ScriptObject* prototype = prototype_; prototype; prototype = prototype->prototype_) {
    if (prototype->hasAccessors_ || ++links > kPrototypeWalkLimit) return false;
  }
  return true;
}

// What the member write would do, where it needs nothing but the value: the length kept, the value checked
// for the running code, no script run.
bool ScriptObject::PutElement(int32_t number, ScriptValue value) {
  if (number < 0 || !Is(NativeKind::Array)) return false;
  const auto index = static_cast<uint32_t>(number);
  const bool exists = index < Elements().size();
  if (!exists && (index != Elements().size() || !Table().MayAppendElement())) return false;
  if (!MayKeepElements()) return false;
  value = Running::Checked(player_, value);
  if (value.IsIndirect()) return false;
  PropertySlot* length = FindSlot(player_.names.length);
  if (length && length->value->IsInt()) {
    // What SetArrayLength does to a length that no one watches, when it grows.
    if (number >= length->value->AsInt())
      length->value = ScriptValue::FromInt(player_.gc, int64_t{number} + 1);
  } else if (number >= GetLength()) {
    SetArrayLength(int64_t{number} + 1);
    // The length may have been made just now, after the elements.
    if (!exists && !Table().MayAppendElement()) return false;
  }
  if (exists) {
    Elements()[index] = value;
    return true;
  }
  return Table().AppendElement(player_.gc, value);
}

void ScriptObject::GiveElementsSlots() const {
  ScriptObject& self = const_cast<ScriptObject&>(*this);
  self.Restamp();
  self.table_.SpreadElements(player_.gc,
                             [this](int32_t number) { return player_.IntToAtom(number).AsString(); });
}

ScriptValue ScriptObject::GetIndexed(int32_t index) const {
  if (index >= 0 && static_cast<uint32_t>(index) < Elements().size()) {
    if (!Sandbox::CanAccessObjectQuietly(player_, *this)) return ScriptValue::Undefined();
    return Running::Checked(player_, Elements()[index]);
  }
  return GetOwn(player_.IntToAtom(index)).value_or(ScriptValue::Undefined());
}

ScriptValue ScriptObject::ArrayGetAt(int32_t index) const {
  return index >= 0 && index < GetLength() ? GetIndexed(index) : ScriptValue::Undefined();
}

bool ScriptObject::ReplaceIndexed(int32_t index, ScriptValue value) {
  const ScriptValue name = player_.IntToAtom(index);
  DeleteMember(name);
  return SetMember(name, value);
}

bool ScriptObject::MayRewriteLastElements(int32_t first, int32_t end) const {
  if (!Is(NativeKind::Array) || first < 0 || first >= end || static_cast<size_t>(end) != Elements().size())
    return false;
  const std::span<PropertySlot> after = SlotsAfterElements();
  return std::all_of(after.begin(), after.end(), [](const PropertySlot& slot) { return slot.IsEmpty(); }) &&
         MayKeepElements() && Sandbox::CanAccessObjectQuietly(player_, *this);
}

// PutElement for the element just past the last, where the length says that is where the array ends: one look
// at the length instead of three.
bool ScriptObject::PushElement(ScriptValue value) {
  if (!Is(NativeKind::Array) || !Table().MayAppendElement() || !Sandbox::IsInCurrentDomain(player_, *this) ||
      !MayKeepElements())
    return false;
  PropertySlot* length = Table().Find(player_.names.length.AsString(), Running::IsCaseSensitive(player_));
  if (!length || !length->value->IsInt() || length->value->AsInt() != static_cast<int64_t>(Elements().size()))
    return false;
  value = Running::Checked(player_, value);
  if (value.IsIndirect() || !Table().AppendElement(player_.gc, value)) return false;
  length->value = ScriptValue::FromInt(player_.gc, int64_t{length->value->AsInt()} + 1);
  return true;
}

bool ScriptObject::ArrayPush(ScriptValue value, SlotFlags flags, bool* inPlace) {
  if (flags == SlotFlags::None && PushElement(value)) {
    if (inPlace) *inPlace = true;
    return true;
  }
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
  PropertySlot* slot = Table().HasIndex() && !Table().IsFull() && !GetTimeline() ? FindSlot(name) : nullptr;
  if (slot && !slot->Has(SlotFlags::DontDelete)) {
    RemoveAccessor(name);
    Table().Remove(*slot);
    Restamp();
    Table().Append(name.AsString())->value = value;
  } else {
    ReplaceIndexed(to, value);
  }
  return player_.ContinueNativeLoop();
}

}  // namespace lirra
