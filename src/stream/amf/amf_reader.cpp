#include "stream/amf/amf_reader.h"

#include <cmath>
#include <limits>

#include "builtins/time/date.h"
#include "builtins/xml/xml_document.h"
#include "platform/machine_stack.h"
#include "script/objects/atom_map.h"
#include "script/objects/running_rules.h"
#include "script/objects/script_object.h"
#include "stream/rtmp/amf_buffer.h"

namespace lirra {
namespace {

constexpr int kLastVersionWithClasslessObjects = 7;

double WithPlainNaN(double number) {
  return std::isnan(number) ? std::numeric_limits<double>::quiet_NaN() : number;
}

ScriptObject* FindRegisteredClass(Player& player, ScriptValue name) {
  const AtomMap* registry = player.CurrentClassRegistry();
  const CountedValue* entry =
      registry && name.IsAtom() ? registry->Find(name, Running::IsCaseSensitive(player)) : nullptr;
  return entry ? entry->Get().ObjectOrNull() : nullptr;
}

}  // namespace

ScriptValue AmfReader::ReadValue(AmfReferences references) {
  const ScriptValue value = ReadPayload(ReadMarker());
  if (references == AmfReferences::Clear) ClearReferences();
  return value;
}

RootedValueVector AmfReader::ReadValues(size_t maxCount) {
  RootedValueVector values;
  while (values.size() < maxCount && !AtEnd()) {
    const ScriptValue value = ReadValue();
    if (Ok() && !values.Push(value)) Fail();
  }
  return values;
}

ScriptValue AmfReader::ReadName() {
  return player_.InternCString(Amf::ReadString(*this), player_.CurrentContentVersion());
}

std::optional<AmfReader::Member> AmfReader::ReadMember(AmfReferences references) {
  const ScriptValue name = ReadName();
  const AmfMarker marker = ReadMarker();
  if (marker == AmfMarker::ObjectEnd) return std::nullopt;
  const ScriptValue value = ReadPayload(marker);
  if (references == AmfReferences::Clear) ClearReferences();
  if (!name.IsAtom()) Fail();
  if (!Ok()) return std::nullopt;
  return Member{name, value};
}

AmfReader::DataSummary AmfReader::ReadDataMembers(ScriptObject& data, size_t end, bool withMarks) {
  DataSummary summary{.revision = ReadU32Be()};
  AddReference(data);
  while (Position() < end) {
    const std::optional<Member> member = ReadMember(AmfReferences::Keep);
    if (!member) break;
    const uint8_t mark = ReadU8();
    if (withMarks && (mark & PropertySlot::kMarkChanged)) summary.hasUnsentChanges = true;
    // What was on its way when the file was written has to be sent again.
    const bool unconfirmed = mark & (PropertySlot::kMarkChanged | PropertySlot::kMarkSent);
    if (PropertySlot* slot = data.SetMember(member->name, member->value))
      slot->markByte = unconfirmed ? PropertySlot::kMarkChanged : 0;
  }
  ClearReferences();
  return summary;
}

ScriptValue AmfReader::ReadPayload(AmfMarker marker) {
  if (!Ok()) return {};
  switch (marker) {
    case AmfMarker::Number: return player_.NumberToValue(WithPlainNaN(ReadDoubleBe()));
    case AmfMarker::Boolean: return ScriptValue::FromBool(ReadU8() != 0);
    case AmfMarker::String:
    case AmfMarker::MovieClip: return NewString(Amf::ReadString(*this));
    case AmfMarker::LongString: return NewString(Amf::ReadLongString(*this));
    case AmfMarker::Null: return ScriptValue::Null();
    case AmfMarker::Date: return ReadDate();
    case AmfMarker::XmlDocument: return ReadXml();
    case AmfMarker::Reference: {
      const size_t index = ReadU16Be();
      return index < objects_.size() ? objects_[index] : ScriptValue::Undefined();
    }
    case AmfMarker::Object:
    case AmfMarker::TypedObject:
    case AmfMarker::EcmaArray:
    case AmfMarker::StrictArray: {
      if (depth_ == kAmfMaxDepth || IsMachineStackLow() || Memory::IsExhausted()) Fail();
      if (!Ok()) return {};
      ++depth_;
      const ScriptValue container = ReadContainer(marker);
      --depth_;
      return container;
    }
    default: return {};
  }
}

ScriptValue AmfReader::ReadContainer(AmfMarker marker) {
  if (marker == AmfMarker::Object) return ReadMembersInto(*player_.NewObjectOfClass("Object"));
  return marker == AmfMarker::TypedObject ? ReadTypedObject() : ReadArray(marker == AmfMarker::StrictArray);
}

ScriptValue AmfReader::ReadArray(bool strict) {
  ScriptObject& array = *player_.NewArrayObject();
  const int32_t length = ReadS32Be();
  // Each element of a strict array takes at least a byte.
  if (strict && static_cast<uint32_t>(length) > Remaining()) Fail();
  if (!Ok()) return {};
  array.SetArrayLength(length);
  if (!strict) return ReadMembersInto(array);
  AddReference(array);
  for (int32_t i = 0; i < length && Ok(); ++i) array.SetIndexed(i, ReadValue(AmfReferences::Keep));
  return ScriptValue::FromObjectUnchecked(&array);
}

ScriptValue AmfReader::ReadTypedObject() {
  ScriptObject* constructor = FindRegisteredClass(player_, ReadName());
  ScriptObject& object = *player_.NewObject();
  if (constructor) {
    object.Set("constructor", constructor, SlotFlags::Internal);
    object.SetPrototype(constructor->Get("prototype"));
  } else if (player_.CurrentContentVersion() > kLastVersionWithClasslessObjects) {
    player_.AttachClassByName(object, "Object");
  }
  const ScriptValue value = ReadMembersInto(object);
  if (constructor && Ok()) player_.InvokeFunction(*constructor, &object);
  return value;
}

ScriptValue AmfReader::ReadDate() {
  const double time = WithPlainNaN(ReadDoubleBe());
  Skip(sizeof(int16_t));  // The sender's time zone.
  ScriptObject* globals = Ok() ? player_.GetGlobalObject() : nullptr;
  ScriptObject* constructor = globals ? globals->Get("Date").ObjectOrNull() : nullptr;
  if (!constructor) return {};
  const ScriptValue value = player_.Construct(*constructor);
  if (Date* date = value.IsObject() ? value.AsObject()->PeerAs<Date>() : nullptr) date->time = time;
  return value;
}

ScriptValue AmfReader::ReadXml() {
  const ScriptValue text = NewString(Amf::ReadLongString(*this));
  if (!Ok()) return {};
  ScriptObject& object = *player_.NewObjectOfClass("XML");
  XmlDocument& document = *player_.gc.New<XmlDocument>();
  document.BindTo(object);
  document.Parse(text.Chars());
  return ScriptValue::FromObjectUnchecked(&object);
}

ScriptValue AmfReader::ReadMembersInto(ScriptObject& object) {
  AddReference(object);
  while (const std::optional<Member> member = ReadMember(AmfReferences::Keep))
    object.SetMember(member->name, member->value);
  return ScriptValue::FromObjectUnchecked(&object);
}

ScriptValue AmfReader::NewString(std::string_view text) {
  const ScriptValue value = ScriptValue::FromCString(player_.gc, text, player_.CurrentContentVersion());
  if (!value.IsString()) Fail();
  return value;
}

void AmfReader::AddReference(ScriptObject& object) {
  if (!objects_.Push(ScriptValue::FromObjectUnchecked(&object))) Fail();
}

}  // namespace lirra
