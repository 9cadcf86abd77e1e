#include "stream/amf/amf_writer.h"

#include <algorithm>

#include "builtins/time/date.h"
#include "foundation/numbers/int_conversion.h"
#include "foundation/text/c_str.h"
#include "platform/machine_stack.h"
#include "script/objects/atom_map.h"
#include "script/objects/running_rules.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

constexpr uint8_t kRequestChangeEvent = 3;
constexpr uint8_t kRequestDeleteEvent = 10;

bool HoldsFunction(const PropertySlot& slot) {
  const ScriptObject* object = slot.Value().ObjectOrNull();
  return object && object->IsCallable();
}

bool IsSerialized(const PropertySlot& slot) {
  return !slot.IsEmpty() && !slot.Has(SlotFlags::DontEnum) && !HoldsFunction(slot);
}

// A hidden, undefined member of shared data is a deletion that the server has not confirmed yet.
bool IsSharedMember(const PropertySlot& slot) { return IsSerialized(slot) || slot.Value().IsUndefined(); }

bool HasNonIndexMembers(const ScriptObject& array) {
  const std::span<PropertySlot> slots = array.Slots();
  return std::any_of(slots.begin(), slots.end(), [](const PropertySlot& slot) {
    if (!IsSerialized(slot)) return false;
    const std::u16string_view name = slot.Name().Chars();
    return !std::all_of(name.begin(), name.end(), CStr::IsAsciiDigit);
  });
}

// An atom, or undefined unless the object's class is registered in the current domain.
ScriptValue RegisteredClassName(Player& player, const ScriptObject& object) {
  std::optional<ScriptValue> constructor = object.GetOwn("constructor");
  if (!constructor) constructor = object.GetOwn("__constructor__");
  if (!constructor || !constructor->IsObject()) return {};
  const ScriptValue name = constructor->AsObject()->Ext().registeredName.Get();
  const AtomMap* registry = player.CurrentClassRegistry();
  return name.IsAtom() && registry && registry->Find(name, Running::IsCaseSensitive(player)) ? name
                                                                                             : ScriptValue();
}

}  // namespace

void AmfWriter::WriteValue(ScriptValue value, AmfReferences references) {
  WriteAny(value);
  if (references == AmfReferences::Clear) ClearReferences();
}

void AmfWriter::WriteValues(std::span<const ScriptValue> values) {
  for (const ScriptValue value : values) WriteValue(value);
}

void AmfWriter::WriteText(std::string_view text) {
  const bool isLong = text.size() > UINT16_MAX;
  WriteMarker(isLong ? AmfMarker::LongString : AmfMarker::String);
  isLong ? WriteLongString(text) : WriteString(text);
}

void AmfWriter::WriteNumber(double number) {
  WriteMarker(AmfMarker::Number);
  WriteDouble(number);
}

void AmfWriter::ClearReferences() {
  if (written_.empty()) return;
  indexes_ = decltype(indexes_)();
  written_.Clear();
}

bool AmfWriter::WriteDataMembers(ScriptObject& data, uint32_t revision, bool withMarks) {
  WriteU32(revision);
  AddReference(data);
  bool wroteAny = false;
  data.ForEachSlot([&](const PropertySlot& slot) {
    if (!IsSharedMember(slot)) return;
    const uint8_t mark = withMarks ? slot.markByte : 0;
    WriteMember(slot.Name(), slot.Value());
    WriteU8(mark);
    wroteAny = true;
  });
  ClearReferences();
  return wroteAny;
}

bool AmfWriter::WriteChangedMembers(ScriptObject& data) {
  bool wroteAny = false;
  data.ForEachSlot([&](PropertySlot& slot) {
    if (!IsSharedMember(slot) || slot.markByte != PropertySlot::kMarkChanged) return;
    slot.markByte = PropertySlot::kMarkSent;
    const ScriptValue value = slot.Value();
    WriteU8(value.IsNullOrUndefined() ? kRequestDeleteEvent : kRequestChangeEvent);
    const size_t start = BeginBlock();
    WriteString(player_.ValueToText(slot.Name()));
    if (!value.IsNullOrUndefined()) WriteValue(value);
    EndBlock(start);
    wroteAny = true;
  });
  return wroteAny;
}

void AmfWriter::WriteAny(ScriptValue value) {
  if (!Ok()) return;
  value = value.Checked();
  switch (value.Kind()) {
    case ValueKind::Int:
    case ValueKind::Double: return WriteNumber(value.AsNumber());
    case ValueKind::Undefined:
    case ValueKind::ClipRef: return WriteMarker(AmfMarker::Undefined);
    case ValueKind::Null: return WriteMarker(AmfMarker::Null);
    case ValueKind::Boolean: WriteMarker(AmfMarker::Boolean); return WriteU8(value.AsBool());
    case ValueKind::String:
    case ValueKind::Atom: return WriteText(player_.ValueToText(value));
    case ValueKind::Object: return WriteObject(*value.AsObject());
  }
}

void AmfWriter::WriteMember(ScriptValue name, ScriptValue value) {
  WriteString(player_.ValueToText(name));
  WriteAny(value);
}

void AmfWriter::WriteObject(ScriptObject& object) {
  if (const auto known = indexes_.find(&object); known != indexes_.end()) {
    WriteMarker(AmfMarker::Reference);
    return WriteCount(known->second);
  }
  switch (object.Kind()) {
    case NativeKind::Plain:
    case NativeKind::Array:
      if (depth_ == kAmfMaxDepth || IsMachineStackLow()) return Fail();
      ++depth_;
      WriteContainer(object);
      --depth_;
      return;
    case NativeKind::Date: return WriteDate(object);
    case NativeKind::XmlDocument:
      WriteMarker(AmfMarker::XmlDocument);
      WriteLongString(player_.ValueToText(ScriptValue::FromObjectUnchecked(&object)));
      if (player_.abortScripts) Fail();  // Its toString has not run, so that was not its text.
      return;
    default: return WriteMarker(AmfMarker::Unsupported);
  }
}

void AmfWriter::WriteContainer(ScriptObject& object) {
  AddReference(object);
  if (object.Is(NativeKind::Array)) {
    const bool strict = arrays_ == AmfArrays::StrictWherePossible && !HasNonIndexMembers(object);
    const int32_t length = std::max(object.GetLength(), 0);
    WriteMarker(strict ? AmfMarker::StrictArray : AmfMarker::EcmaArray);
    WriteU32(length);
    if (strict) return WriteElements(object, length);
  } else if (const ScriptValue className = RegisteredClassName(player_, object); className.IsAtom()) {
    WriteMarker(AmfMarker::TypedObject);
    WriteString(player_.ValueToText(className));
  } else {
    WriteMarker(AmfMarker::Object);
  }
  WriteMembers(object);
  WriteString({});
  WriteMarker(AmfMarker::ObjectEnd);
}

void AmfWriter::WriteDate(const ScriptObject& object) {
  const Date* date = object.PeerAs<Date>();
  WriteMarker(AmfMarker::Date);
  WriteDouble(date ? date->time : 0);
  WriteU16(date ? static_cast<uint16_t>(TruncateToInt32(date->TimezoneOffsetMinutes())) : 0);
}

void AmfWriter::WriteElements(ScriptObject& array, int32_t length) {
  for (int32_t i = 0; i < length && Ok(); ++i) {
    // A length costs a script nothing to set.
    if (!player_.ContinueNativeLoop()) return Fail();
    const PropertySlot* slot = array.FindSlot(player_.IntToAtom(i));
    WriteAny(slot && IsSerialized(*slot) ? slot->Value() : ScriptValue::Undefined());
  }
}

void AmfWriter::WriteMembers(ScriptObject& object) {
  const bool caseSensitive = Running::IsCaseSensitive(player_);
  const auto isOverridden = [&](ScriptValue name, const ScriptObject* holder) {
    const ScriptObject* heir = &object;
    for (int links = 0; heir && heir != holder && links <= kPrototypeWalkLimit; ++links) {
      const PropertySlot* slot = heir->FindSlotUnchecked(name, caseSensitive);
      if (slot && IsSerialized(*slot)) return true;
      heir = heir->GetPrototype();
    }
    return false;
  };
  int links = 0;
  for (ScriptObject* holder = &object; holder && Ok(); holder = holder->GetPrototype()) {
    if (links++ > kPrototypeWalkLimit) return Fail();
    holder->ForEachSlot([&](const PropertySlot& slot) {
      if (IsSerialized(slot) && !isOverridden(slot.Name(), holder)) WriteMember(slot.Name(), slot.Value());
    });
  }
}

void AmfWriter::AddReference(ScriptObject& object) {
  indexes_.emplace(&object, written_.size());
  if (!written_.Push(ScriptValue::FromObjectUnchecked(&object))) Fail();
}

}  // namespace lirra
