#include "debugger/inspection/member_writer.h"

#include "debugger/debugger_client.h"
#include "debugger/inspection/evaluation_scope.h"
#include "debugger/inspection/object_table.h"
#include "debugger/link/debug_buffer.h"
#include "foundation/values/number_text.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "render/display_object.h"
#include "script/objects/accessor_entry.h"
#include "script/objects/clip_ref.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

// Added to the flags of an accessor whose function is sent in place of its value.
constexpr SlotFlags kHasGetter{0x4000};
constexpr SlotFlags kHasSetter{0x8000};

}  // namespace

DebugMemberKind MemberKindOf(ScriptValue value) {
  if (value.IsNumber()) return DebugMemberKind::Number;
  if (value.IsBoolean()) return DebugMemberKind::Boolean;
  if (value.IsString()) return DebugMemberKind::String;
  if (value.IsObject()) return DebugMemberKind::Object;
  if (value.IsClipRef()) return DebugMemberKind::Clip;
  return value.IsNull() ? DebugMemberKind::Null : DebugMemberKind::Undefined;
}

ScriptObject* ObjectBehind(ScriptValue value) {
  return value.IsClipRef() ? value.AsClipRef()->Resolve() : value.ObjectOrNull();
}

std::string DisplayNameOf(ScriptObject& object) {
  return (object.IsCallable() ? object.Ext().name.Get() : object.ClassNameValue()).ToUtf8();
}

void MemberWriter::Write(int32_t parentId, std::string_view name, ScriptValue value, SlotFlags flags) {
  const DebugMemberKind kind = MemberKindOf(value);
  out_.U32(parentId).Text(name).U16(static_cast<uint16_t>(kind)).U16(static_cast<uint16_t>(flags));
  switch (kind) {
    case DebugMemberKind::Number: out_.Text(Number::ToText(value.AsNumber())); break;
    case DebugMemberKind::Boolean: out_.U8(value.AsBool()); break;
    case DebugMemberKind::String: out_.Text(value.ToUtf8()); break;
    case DebugMemberKind::Object:
    case DebugMemberKind::Clip: WriteObject(ObjectBehind(value)); break;
    case DebugMemberKind::Null: out_.Text("null"); break;
    case DebugMemberKind::Undefined: break;
  }
}

void MemberWriter::WriteObject(ScriptObject* object) {
  out_.U32(client_.Objects().IdOf(object));
  if (!object) return;
  out_.U32(static_cast<uint32_t>(object->Kind()))
      .U16(object->IsCallable())
      .U16(0)
      .Text(DisplayNameOf(*object));
}

void MemberWriter::WriteMembersOf(ScriptObject& object, Getters getters) {
  const int32_t id = client_.Objects().IdOf(&object);
  object.ForEachSlot([&](const PropertySlot& slot) {
    if (getters == Getters::Invoke) {
      WriteThroughGetter(object, slot.Name(), slot.Value(), slot.flags);
    } else {
      Write(id, slot.Name().ToUtf8(), slot.Value(), slot.flags);
    }
  });
  WriteClipMembers(object);
}

void MemberWriter::WriteThroughGetter(ScriptObject& object, ScriptValue name, ScriptValue stored,
                                      SlotFlags flags) {
  const int32_t id = client_.Objects().IdOf(&object);
  const AccessorEntry* entry = object.FindAccessor(name, true);
  const ScriptValue getter = entry ? entry->getter.Get() : ScriptValue();
  const ScriptValue setter = entry ? entry->setter.Get() : ScriptValue();
  if (!getter.IsObject() && !setter.IsObject()) return Write(id, name.ToUtf8(), stored, flags);
  if (getter.IsObject()) {
    const EvaluationScope evaluation(client_);
    if (const MemberLookup member = client_.player.GetMemberCaseSensitive(object, name))
      return Write(id, name.ToUtf8(), member.value, flags);
    flags = flags | kHasGetter;
  }
  Write(id, name.ToUtf8(), getter.IsObject() ? getter : setter,
        setter.IsObject() ? flags | kHasSetter : flags);
}

void MemberWriter::WriteClipMembers(ScriptObject& object) {
  const DisplayObject* shown = object.GetDisplayObject();
  if (!shown) return;
  Player& player = client_.player;
  Timeline* clip = object.GetTimeline();
  const int32_t id = client_.Objects().IdOf(&object);
  for (const DisplayObject* child = shown->FirstChild(); child; child = child->NextSibling()) {
    if (const Timeline* own = child->OwnTimeline(); own && own->scriptObject)
      Write(id, child->Name().ToUtf8(), ScriptValue::FromObject(own->scriptObject));
  }
  // The second underscore tells the properties from members of the same names.
  for (size_t i = 0; i < kClipPropertyNames.size(); ++i) {
    if (const std::optional<ScriptValue> value = player.GetClipProperty(clip, static_cast<ClipProperty>(i)))
      Write(id, "_" + std::string(kClipPropertyNames[i]), *value);
  }
  if (Timeline* parent = player.ParentOf(*clip))
    Write(id, "_parent", ScriptValue::FromObject(&player.EnsureScriptObject(*parent)));
}

}  // namespace lirra
